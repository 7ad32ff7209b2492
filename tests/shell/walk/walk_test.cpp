// The new user's path through the program, walked once as a person walks it: the program itself
// (build/src/shell/alphacalc) under a real X server (Xvfb, 1366 × 768, with the openbox window
// manager), driven by real input events (xdotool: mouse clicks, the grid's context menu, keys typed
// into the non-native file prompt). It imports the bfi questionnaire from an SPSS file, selects the
// five agreeableness items by their column titles, opens the item analysis with Ctrl+I, reads the
// item table as drawn, saves the analysis, ends by the launcher's exit button and starts again,
// where a clean end leaves no recovery question.
//
// What the program draws is read through a style plugin (walk/drawn_record_style.cpp) that the
// program loads as Qt loads any style: every text the style draws is written to a file with its
// window and place, so a table whose header has no sections, or rows its view never paints, show
// as texts never drawn (the accessibility interface reads the model, which cannot tell a blank view
// from a full one). Screenshots of the X screen (ImageMagick's import) show the texts reached the
// screen and are kept under build/screenshots/ for a person to look at. The expected figures come
// from R psych through fixtures/write_bfi.R.
//
// The test skips where Xvfb, openbox, xdotool or import is missing; scripts/install-deps installs
// them. It runs the program with QT_QPA_PLATFORM=xcb, whatever the test's own environment says.
#include <cmath>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <sys/prctl.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"
#include "support/screenshots.h"

namespace alphacalc {
namespace {

constexpr int kWaitMs = 20000;

const QString kLauncher = QStringLiteral("Form1");
const QString kWorksheet = QStringLiteral("変数値の設定");
const QString kItemWindow = QStringLiteral("項目分析");
const QString kExit = QStringLiteral("終\u3000了");
const QString kWorksheetButton = QStringLiteral("計算（変数値）");
const QString kRecoveryQuestion =
    QStringLiteral("前回終了時に保存されていない入力があります。復元しますか？");

// One text the program drew, as drawn_record_style.cpp writes it.
struct Drawn {
  QString windowId;
  QString window;
  QString view;
  QString widget;
  QString kind;
  QRect rect;
  QString text;
};

// The texts the program has drawn so far, read as the file grows.
class DrawnTexts {
 public:
  explicit DrawnTexts(QString path) : m_path(std::move(path)) {}

  const std::vector<Drawn>& Read() {
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly) && file.seek(m_read)) {
      const QByteArray bytes = file.readAll();
      const qsizetype complete = bytes.lastIndexOf('\n') + 1;
      m_read += complete;
      for (const QByteArray& line : bytes.left(complete).split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (fields.size() != 7) continue;
        const QStringList r = fields[5].split(QLatin1Char(','));
        if (r.size() != 4) continue;
        m_drawn.push_back({fields[0], fields[1], fields[2], fields[3], fields[4],
                           QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()), fields[6]});
      }
    }
    return m_drawn;
  }

  // Where the texts drawn from now on begin.
  std::size_t Mark() { return Read().size(); }

 private:
  QString m_path;
  qint64 m_read = 0;
  std::vector<Drawn> m_drawn;
};

using DrawnTest = std::function<bool(const Drawn&)>;

// The window of that title, or the worksheet window whose title names a file after the caption.
bool IsWindow(const QString& shown, const QString& title) {
  return shown == title || shown.startsWith(title + QStringLiteral(" — "));
}

DrawnTest InWindow(const QString& title, const QString& text, const QString& widget = QString()) {
  return [=](const Drawn& d) {
    return IsWindow(d.window, title) && d.text == text && (widget.isEmpty() || d.widget == widget);
  };
}

// A number as the window shows it, against the reference, within half a unit of its last digit.
void ExpectShown(const QString& shown, double expected, const std::string& what) {
  bool ok = false;
  const double value = shown.trimmed().toDouble(&ok);
  ASSERT_TRUE(ok) << what << ": \"" << shown.toStdString() << "\"";
  const QString text = shown.trimmed();
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
  EXPECT_NEAR(value, expected, 0.5 * std::pow(10.0, -static_cast<double>(decimals)) + 1e-9)
      << what << ": shown " << shown.toStdString();
}

// A process the test starts ends with the test, even when the test is killed (a timeout).
void EndWithTheTest(QProcess& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

class WalkTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "import"}) {
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it); the walk under a real "
                     << "X server is left out";
    }
    ASSERT_TRUE(m_dir.isValid());
    for (const char* folder : {"home", "config", "data", "cache", "runtime", "files"})
      ASSERT_TRUE(QDir(m_dir.path()).mkpath(QString::fromLatin1(folder)));
    QFile::setPermissions(Path("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(QFile::copy(testing_files::Fixture("bfi.sav"), Path("files/bfi.sav")));
    StartX();
  }

  void TearDown() override {
    for (QProcess* process : {&m_program, &m_openbox, &m_xvfb}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
      }
    }
    if (HasFailure()) {
      std::cout << "The program's output:\n" << m_output.toStdString() << '\n';
      std::cout << "What it drew is in " << Path("drawn.tsv").toStdString() << " (kept)\n";
      m_dir.setAutoRemove(false);
    }
  }

  QString Path(const QString& name) const { return m_dir.filePath(name); }

  // Xvfb on a display it finds free itself and tells on its standard output once it accepts
  // clients, then openbox, which runs its start-up command once it manages the screen.
  void StartX() {
    EndWithTheTest(m_xvfb);
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    QElapsedTimer waited;
    waited.start();
    while (!m_xvfb.canReadLine() && waited.elapsed() < kWaitMs && m_xvfb.state() != QProcess::NotRunning)
      m_xvfb.waitForReadyRead(100);
    const QString display = QString::fromLatin1(m_xvfb.readLine()).trimmed();
    ASSERT_FALSE(display.isEmpty()) << "no X server started: " << m_xvfb.readAllStandardError().toStdString();
    m_display = QLatin1Char(':') + display;
    const QString ready = Path("openbox-ready");
    m_openbox.setProcessEnvironment(Environment());
    m_openbox.setProcessChannelMode(QProcess::MergedChannels);
    EndWithTheTest(m_openbox);
    m_openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                                QStringLiteral("touch ") + ready});
    waited.restart();
    while (!QFile::exists(ready) && waited.elapsed() < kWaitMs)
      QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(ready)) << "openbox did not start: " << m_openbox.readAll().toStdString();
  }

  // The user's environment: a fresh home and data folders, the X server, a UTF-8 locale.
  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("HOME"), Path("home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Path("data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), Path("cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("runtime"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    for (const char* name : {"LANGUAGE", "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "SESSION_MANAGER"})
      environment.remove(QString::fromLatin1(name));
    return environment;
  }

  // Runs xdotool with arguments; a failure fails the test where expected says so.
  bool Xdo(const QStringList& arguments, bool expected = true) {
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    xdotool.setProcessEnvironment(environment);
    xdotool.setProcessChannelMode(QProcess::MergedChannels);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    const bool finished = xdotool.waitForFinished(10000);
    if (!finished) xdotool.kill();
    const bool ok = finished && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
    if (expected) {
      EXPECT_TRUE(ok) << "xdotool " << arguments.join(' ').toStdString() << ": "
                      << xdotool.readAll().toStdString();
    }
    return ok;
  }

  void StartProgram() {
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(WALK_PLUGINS));
    environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("alphacalc-drawn-record"));
    environment.insert(QStringLiteral("ALPHACALC_DRAWN_TEXTS"), Path("drawn.tsv"));
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    // Built with AddressSanitizer, the program keeps its checks but two that X's libraries fail
    // on their own: strict_string_checks (libxkbcommon-x11 hands strndup a buffer with no end
    // mark, which is allowed) and the leak check (what xcb, fontconfig and D-Bus keep to the end).
    if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
      QStringList options =
          environment.value(QStringLiteral("ASAN_OPTIONS")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
      options.removeIf([](const QString& option) {
        return option.startsWith(QLatin1String("strict_string_checks=")) ||
               option.startsWith(QLatin1String("detect_leaks="));
      });
      options << QStringLiteral("strict_string_checks=0") << QStringLiteral("detect_leaks=0");
      environment.insert(QStringLiteral("ASAN_OPTIONS"), options.join(QLatin1Char(':')));
    }
    m_program.setProcessEnvironment(environment);
    m_program.setWorkingDirectory(Path("files"));
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    EndWithTheTest(m_program);
    m_program.start(QStringLiteral(ALPHACALC_PROGRAM), QStringList());
    ASSERT_TRUE(m_program.waitForStarted(10000));
  }

  // The last text drawn since from that passes test, waited for while the program runs.
  std::optional<Drawn> WaitFor(const DrawnTest& test, std::size_t from, int ms = kWaitMs) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
      const std::vector<Drawn>& drawn = m_drawn.Read();
      for (std::size_t i = drawn.size(); i > from; --i) {
        if (test(drawn[i - 1])) return drawn[i - 1];
      }
      m_output += QString::fromLocal8Bit(m_program.readAll());
      if (waited.elapsed() > ms || m_program.state() == QProcess::NotRunning) return std::nullopt;
      QThread::msleep(50);
    }
  }

  // Waits until the program has drawn nothing for a while (at most a few seconds): the texts drawn
  // last then show where things are.
  void Settle() {
    QElapsedTimer waited;
    waited.start();
    std::size_t count = m_drawn.Mark();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 300 && waited.elapsed() < 5000) {
      QThread::msleep(50);
      if (m_drawn.Mark() != count) {
        count = m_drawn.Mark();
        quiet.restart();
      }
    }
  }

  std::vector<Drawn> DrawnSince(std::size_t from, const DrawnTest& test) {
    std::vector<Drawn> found;
    const std::vector<Drawn>& drawn = m_drawn.Read();
    for (std::size_t i = from; i < drawn.size(); ++i) {
      if (test(drawn[i])) found.push_back(drawn[i]);
    }
    return found;
  }

  // A click on the middle of a drawn text, its window raised and given the focus first (a menu, a
  // window of the program's own, is clicked where it is).
  void Click(const Drawn& at, const QString& modifier = QString(), bool activate = true) {
    QStringList arguments;
    if (activate) arguments << QStringLiteral("windowactivate") << QStringLiteral("--sync") << at.windowId;
    arguments << QStringLiteral("mousemove") << QStringLiteral("--window") << at.windowId
              << QString::number(at.rect.center().x()) << QString::number(at.rect.center().y());
    if (!modifier.isEmpty()) arguments << QStringLiteral("keydown") << modifier;
    arguments << QStringLiteral("click") << QStringLiteral("1");
    if (!modifier.isEmpty()) arguments << QStringLiteral("keyup") << modifier;
    Xdo(arguments);
  }

  // Types a path into the name field of the file prompt drawn in window and presses Enter.
  void AnswerPrompt(const Drawn& prompt, const QString& path) {
    Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), prompt.windowId});
    Xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+a")});
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), path});
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
  }

  // The screen as it is now, kept as build/screenshots/walk_NAME.png; with a window id, that
  // window alone (its image in the window's own coordinates).
  QImage Screenshot(const QString& name, const QString& windowId = QStringLiteral("root")) {
    const QString path = testing_window::ScreenshotPath(QStringLiteral("walk_") + name);
    QDir().mkpath(testing_window::ScreenshotFolder());
    QProcess import;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    import.setProcessEnvironment(environment);
    import.setProcessChannelMode(QProcess::MergedChannels);
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), windowId, path});
    EXPECT_TRUE(import.waitForFinished(20000) && import.exitCode() == 0) << import.readAll().toStdString();
    QImage image(path);
    EXPECT_FALSE(image.isNull()) << path.toStdString();
    return image;
  }

  // Ends the program by the launcher's exit button; it ends at once, with success.
  void End(const Drawn& launcherExit) {
    Click(launcherExit);
    ASSERT_TRUE(m_program.waitForFinished(kWaitMs)) << "the program did not end";
    m_output += QString::fromLocal8Bit(m_program.readAll());
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
  }

  QStringList RecoveryCopies() const {
    return QDir(Path("data/alphacalc/recovery")).entryList({QStringLiteral("*.copy")}, QDir::Files);
  }

  // The item table of the window "項目分析" drawn since mark, read as a person reads it: the
  // header's titles and the rows in sight, then, where rows are left below, the table scrolled by
  // the mouse wheel; the two figures of each item against expectedItems, in the grid's order.
  void ReadItemTable(const QString& windowId, std::size_t mark, const QJsonArray& expectedItems) {
    QStringList labels;
    for (const QJsonValue& item : expectedItems)
      labels << item["label"].toString();
    const auto itemLabel = [&](const Drawn& d) {
      return d.window == kItemWindow && d.kind.startsWith("cell") && d.view != "-" && labels.contains(d.text);
    };
    const std::optional<Drawn> anyLabel = WaitFor(itemLabel, mark, 3000);
    // Settled: what the window draws when it is first shown.
    Settle();
    QImage sight = Screenshot(QStringLiteral("item_window"), windowId);
    Screenshot(QStringLiteral("screen_item_window"));
    ASSERT_TRUE(anyLabel) << "the item table of 項目分析 drew no rows: no item label was drawn";
    const QString view = anyLabel->view;
    const auto title = [&](const QString& text) {
      const std::vector<Drawn> drawn = DrawnSince(mark, [&](const Drawn& d) {
        return d.view == view && d.widget == "QHeaderView" && d.text == text;
      });
      return drawn.empty() ? std::nullopt : std::optional<Drawn>(drawn.back());
    };
    const std::optional<Drawn> alphaTitle = title(QStringLiteral("削除時α係数"));
    const std::optional<Drawn> rDropTitle = title(QStringLiteral("修正済み r"));
    ASSERT_TRUE(alphaTitle) << "the item table's header shows no 削除時α係数";
    ASSERT_TRUE(rDropTitle) << "the item table's header shows no 修正済み r";
    for (const Drawn* header : {&*alphaTitle, &*rDropTitle}) {
      EXPECT_GT(testing_window::DarkPixels(sight, header->rect), 5)
          << header->text.toStdString() << " is not on the screen";
    }
    std::map<QString, std::pair<QString, QString>> rows; // label: the two figures as shown
    std::size_t sightFrom = mark;
    for (int sights = 0; sights < 4 && rows.size() < static_cast<std::size_t>(expectedItems.size());
         ++sights) {
      // The rows of this sight, the last drawing of each, top to bottom; no other variable's row.
      std::map<int, Drawn> inSight;
      for (const Drawn& d : DrawnSince(
               sightFrom, [&](const Drawn& d) { return d.view == view && d.kind.startsWith("cell"); })) {
        if (d.rect.left() == anyLabel->rect.left()) inSight[d.rect.top()] = d;
      }
      EXPECT_FALSE(inSight.empty()) << "the item table shows no row";
      qsizetype previous = -1;
      for (const auto& [top, row] : inSight) {
        ASSERT_TRUE(itemLabel(row)) << "a row not of the five items: " << row.text.toStdString();
        EXPECT_GT(labels.indexOf(row.text), previous) << "the rows are not in the grid's order";
        previous = labels.indexOf(row.text);
        if (rows.count(row.text) != 0) continue;
        EXPECT_GT(testing_window::DarkPixels(sight, row.rect), 5)
            << row.text.toStdString() << " is not on the screen";
        const auto under = [&](const Drawn& titleDrawn) {
          const QPoint at(titleDrawn.rect.center().x(), row.rect.center().y());
          const std::vector<Drawn> drawn = DrawnSince(sightFrom, [&](const Drawn& d) {
            return d.view == view && d.kind.startsWith("cell") && d.rect.contains(at);
          });
          return drawn.empty() ? QString() : drawn.back().text;
        };
        rows[row.text] = {under(*alphaTitle), under(*rDropTitle)};
      }
      if (sights == 0) std::cout << "The item table shows " << inSight.size() << " rows at first sight\n";
      if (rows.size() == static_cast<std::size_t>(expectedItems.size())) break;
      sightFrom = m_drawn.Mark();
      const Drawn& last = inSight.rbegin()->second;
      Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), last.windowId,
           QString::number(last.rect.center().x()), QString::number(last.rect.center().y()),
           QStringLiteral("click"), QStringLiteral("5")});
      Settle();
      sight = Screenshot(QStringLiteral("item_window_scrolled"), windowId);
    }
    for (const QJsonValue& value : expectedItems) {
      const QJsonObject item = value.toObject();
      const QString itemName = item["label"].toString();
      ASSERT_EQ(rows.count(itemName), 1u) << itemName.toStdString() << " is never drawn in the item table";
      ExpectShown(rows[itemName].first, item["alpha_if_deleted"].toDouble(),
                  itemName.toStdString() + " 削除時α係数");
      ExpectShown(rows[itemName].second, item["r_drop"].toDouble(), itemName.toStdString() + " 修正済み r");
    }
  }

  QTemporaryDir m_dir;
  QString m_display;
  QProcess m_xvfb;
  QProcess m_openbox;
  QProcess m_program;
  QString m_output;
  DrawnTexts m_drawn{m_dir.filePath(QStringLiteral("drawn.tsv"))};
};

TEST_F(WalkTest, ANewUserImportsAnalysesFiveItemsSavesEndsAndStartsAgain) {
  QElapsedTimer walk;
  walk.start();
  QFile expectedFile(testing_files::Fixture("bfi_agreeableness.json"));
  ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
  const QJsonObject expected = QJsonDocument::fromJson(expectedFile.readAll()).object();
  const QJsonArray expectedItems = expected["items"].toArray();
  ASSERT_EQ(expectedItems.size(), 5);

  // The launcher, then its worksheet button.
  std::size_t mark = m_drawn.Mark();
  StartProgram();
  const std::optional<Drawn> rawButton = WaitFor(InWindow(kLauncher, kWorksheetButton, "QPushButton"), mark);
  ASSERT_TRUE(rawButton) << "the launcher showed no " << kWorksheetButton.toStdString();
  const std::optional<Drawn> exitButton = WaitFor(InWindow(kLauncher, kExit, "QPushButton"), mark);
  ASSERT_TRUE(exitButton);
  mark = m_drawn.Mark();
  Click(*rawButton);
  ASSERT_TRUE(WaitFor(InWindow(kWorksheet, QStringLiteral("1番目")), mark)) << "no worksheet window";
  // A fresh home holds no recovery copy: nothing is asked.
  EXPECT_FALSE(WaitFor(InWindow(QStringLiteral("alphacalc"), kRecoveryQuestion), mark, 500));

  // The grid's context menu on the cell of variable 2 in observation 1 (the editor stands on the
  // first label), "データファイルを開く...", the prompt, the path typed.
  Settle();
  const std::optional<Drawn> firstRow = WaitFor(InWindow(kWorksheet, QStringLiteral("1番目")), mark);
  const std::optional<Drawn> secondTitle = WaitFor(InWindow(kWorksheet, QStringLiteral("変数 2")), mark);
  ASSERT_TRUE(firstRow && secondTitle);
  mark = m_drawn.Mark();
  const QPoint cell(secondTitle->rect.center().x(), firstRow->rect.center().y());
  Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), firstRow->windowId,
       QStringLiteral("mousemove"), QStringLiteral("--window"), firstRow->windowId, QString::number(cell.x()),
       QString::number(cell.y()), QStringLiteral("click"), QStringLiteral("3")});
  const std::optional<Drawn> openEntry = WaitFor(
      [](const Drawn& d) {
        return d.kind == "menu" && d.text.startsWith(QStringLiteral("データファイルを開く..."));
      },
      mark);
  ASSERT_TRUE(openEntry) << "the grid's context menu showed no データファイルを開く...";
  mark = m_drawn.Mark();
  Click(*openEntry, QString(), false);
  const std::optional<Drawn> prompt =
      WaitFor([](const Drawn& d) { return d.window == QStringLiteral("入力ファイル"); }, mark);
  ASSERT_TRUE(prompt) << "no file prompt";
  Settle();
  mark = m_drawn.Mark();
  AnswerPrompt(*prompt, Path("files/bfi.sav"));
  const std::optional<Drawn> firstLabel = WaitFor(
      [](const Drawn& d) {
        return IsWindow(d.window, kWorksheet) && d.kind.startsWith("cell") && d.text == "A1";
      },
      mark);
  ASSERT_TRUE(firstLabel) << "the file typed into the prompt was not imported";
  // The title names the file with its 28 variables and 2,436 observations (bfi.csv's columns and rows).
  EXPECT_EQ(firstLabel->window, QStringLiteral("変数値の設定 — bfi.sav (28 変数, 2436 観測)"));
  Settle();
  // The cells in sight are the file's, as R wrote them as CSV: each cell's row and column by the
  // titles drawn beside it (" 変数ラベル" row 0, " N番目" row N, "変数 K" column K).
  {
    const QStringList csvLines = QString::fromUtf8(testing_files::Content(testing_files::Fixture("bfi.csv")))
                                     .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const std::vector<Drawn> titles = DrawnSince(
        mark, [](const Drawn& d) { return IsWindow(d.window, kWorksheet) && d.widget == "QHeaderView"; });
    const QRegularExpression columnTitle(QStringLiteral("^変数 (\\d+)$"));
    const QRegularExpression rowTitle(QStringLiteral("^ ?(\\d+)番目$"));
    int checked = 0;
    for (const Drawn& cell : DrawnSince(
             mark, [&](const Drawn& d) { return d.view == firstLabel->view && d.kind.startsWith("cell"); })) {
      int row = -1;
      int column = -1;
      for (const Drawn& title : titles) {
        const QRegularExpressionMatch isColumn = columnTitle.match(title.text);
        const QRegularExpressionMatch isRow = rowTitle.match(title.text);
        const QPoint centre = title.rect.center();
        if (isColumn.hasMatch() && centre.x() >= cell.rect.left() && centre.x() <= cell.rect.right())
          column = isColumn.captured(1).toInt();
        if (centre.y() >= cell.rect.top() && centre.y() <= cell.rect.bottom()) {
          if (title.text == QStringLiteral(" 変数ラベル")) row = 0;
          if (isRow.hasMatch()) row = isRow.captured(1).toInt();
        }
      }
      ASSERT_TRUE(row >= 0 && row < csvLines.size() && column >= 1)
          << "a cell beside no title: " << cell.text.toStdString();
      const QStringList fields = csvLines[row].split(QLatin1Char(','));
      ASSERT_LE(column, fields.size());
      EXPECT_EQ(cell.text, fields[column - 1]) << "row " << row << ", column " << column;
      ++checked;
    }
    EXPECT_GE(checked, 4 * 10) << "too few cells in sight";
  }

  // Five columns by their titles: a click on the first, the grid scrolled, Shift+click on the fifth.
  const std::optional<Drawn> firstTitle =
      WaitFor(InWindow(kWorksheet, QStringLiteral("変数 1"), "QHeaderView"), mark);
  ASSERT_TRUE(firstTitle);
  Click(*firstTitle);
  std::optional<Drawn> fifthTitle;
  for (int notch = 0; notch < 6 && !fifthTitle; ++notch) {
    mark = m_drawn.Mark();
    Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), firstLabel->windowId,
         QString::number(firstLabel->rect.center().x()), QString::number(firstLabel->rect.center().y() + 48),
         QStringLiteral("click"), QStringLiteral("7")});
    // Drawn whole, left of the grid's vertical scroll bar.
    fifthTitle = WaitFor(
        [&](const Drawn& d) {
          return InWindow(kWorksheet, QStringLiteral("変数 5"), "QHeaderView")(d) &&
                 d.rect.right() < 24 + 489 - 20;
        },
        mark, 1500);
  }
  ASSERT_TRUE(fifthTitle) << "変数 5 never came into sight";
  Click(*fifthTitle, QStringLiteral("shift"));
  Screenshot(QStringLiteral("worksheet_five_columns"));

  // Ctrl+I: the item analysis of the five items.
  mark = m_drawn.Mark();
  Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), firstLabel->windowId,
       QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+i")});
  const std::optional<Drawn> saveButton =
      WaitFor(InWindow(kItemWindow, QStringLiteral("保存..."), "QPushButton"), mark);
  ASSERT_TRUE(saveButton) << "Ctrl+I opened no 項目分析";
  ReadItemTable(saveButton->windowId, mark, expectedItems);

  // 保存...: the text report, by a name typed into the save prompt.
  mark = m_drawn.Mark();
  Click(*saveButton);
  const std::optional<Drawn> savePrompt =
      WaitFor([](const Drawn& d) { return d.window == QStringLiteral("項目分析の保存"); }, mark);
  ASSERT_TRUE(savePrompt) << "保存... showed no prompt";
  Settle();
  const QString report = Path("files/agreeableness.txt");
  AnswerPrompt(*savePrompt, report);
  QElapsedTimer saving;
  saving.start();
  while (!QFile::exists(report) && saving.elapsed() < kWaitMs)
    QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(report)) << "the name typed into the save prompt was not saved";
  // Written to its end once the windows the prompt covered are drawn again and stay so.
  Settle();
  const QStringList lines = QString::fromUtf8(testing_files::Content(report)).split(QLatin1Char('\n'));
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("項目分析 ＝"))) << lines[0].toStdString();
  bool alphaLine = false;
  for (const QString& line : lines) {
    if (!line.startsWith(QStringLiteral("クロンバックのα係数 ="))) continue;
    alphaLine = true;
    ExpectShown(line.section(QLatin1Char('='), 1), expected["alpha"].toDouble(), "the saved alpha");
  }
  EXPECT_TRUE(alphaLine) << "the saved report holds no alpha";

  // The end: the worksheet's content is the imported file's, nothing typed, so no copy stays.
  End(*exitButton);
  EXPECT_TRUE(RecoveryCopies().isEmpty())
      << "a recovery copy stayed after a clean end: " << RecoveryCopies().join(' ').toStdString();

  // Started again, the worksheet window opens with nothing to ask.
  mark = m_drawn.Mark();
  StartProgram();
  const std::optional<Drawn> rawAgain = WaitFor(InWindow(kLauncher, kWorksheetButton, "QPushButton"), mark);
  ASSERT_TRUE(rawAgain);
  const std::optional<Drawn> exitAgain = WaitFor(InWindow(kLauncher, kExit, "QPushButton"), mark);
  ASSERT_TRUE(exitAgain);
  Click(*rawAgain);
  ASSERT_TRUE(WaitFor(InWindow(kWorksheet, QStringLiteral(" 変数ラベル")), mark)) << "no worksheet window";
  const std::optional<Drawn> question = WaitFor(
      [](const Drawn& d) { return d.window == QStringLiteral("alphacalc") && d.text == kRecoveryQuestion; },
      mark, 1500);
  EXPECT_FALSE(question) << "after a clean end the next start asks again whether to restore the input";
  Screenshot(QStringLiteral("started_again"));
  if (question) {
    const std::optional<Drawn> no =
        WaitFor(InWindow(QStringLiteral("alphacalc"), QStringLiteral("いいえ")), mark);
    if (no) Click(*no);
  }
  End(*exitAgain);
  std::cout << "The walk took " << walk.elapsed() << " ms\n";
}

} // namespace
} // namespace alphacalc
