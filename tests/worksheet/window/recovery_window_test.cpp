#include "worksheet/window/recovery_keeper.h"

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/form.h"
#include "recovery/recovery_file.h"
#include "support/event_loops.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/responders.h"
#include "support/worksheet_grid.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {
namespace {

using testing_grid::Grid;

const QString kQuestion = QStringLiteral("前回終了時に保存されていない入力があります。復元しますか？");

// One run of the program: the application with a launcher, its main window, shown.
class Program {
 public:
  Program() {
    m_launcher = new TForm;
    m_application.CreateForm(m_launcher);
    m_launcher->Show();
  }

  // A new worksheet window, shown and activated as the user meets it: its first activation gives
  // the grid its shape and offers a recovery copy. resets, when given, counts the model's resets
  // from the start.
  TFRdRawDt* OpenWorksheet(std::unique_ptr<QSignalSpy>* resets = nullptr) {
    auto* window = new TFRdRawDt;
    m_application.CreateForm(window);
    FRdRawDt = window;
    if (resets)
      *resets = std::make_unique<QSignalSpy>(&window->StringGrid1->Model(), &QAbstractItemModel::modelReset);
    window->Show();
    QApplication::setActiveWindow(window);
    return window;
  }

  Application& App() { return m_application; }

 private:
  Application m_application;
  TForm* m_launcher = nullptr;
};

class RecoveryWindowTest : public testing::Test {
 protected:
  void SetUp() override { SetRecoveryFolder(Folder()); }
  void TearDown() override {
    End();
    SetRecoveryFolder(QString());
  }

  QString Folder() const { return m_dir.filePath("data/alphacalc/recovery"); }
  QString Path(const QString& name) const { return m_dir.filePath(name); }
  QStringList Copies() const { return QDir(Folder()).entryList({"*.copy"}, QDir::Files); }

  // Starts the program and opens its first worksheet window.
  TFRdRawDt* Start(std::unique_ptr<QSignalSpy>* resets = nullptr) {
    m_program = std::make_unique<Program>();
    m_window = m_program->OpenWorksheet(resets);
    return m_window;
  }
  // The program's end: the message loop has stopped, every window goes.
  void End() {
    m_window = nullptr;
    m_program.reset();
    testing_window::LetEventLoopsRunAgain();
  }

  TStringGrid* GridOf() const { return m_window->StringGrid1; }
  Worksheet& Sheet() const { return m_window->Sheet(); }
  RecoveryKeeper& Keeper() const { return *m_window->Recovery(); }

  // Types text into cell (col, row) as the user does: the cell made current, the editor opened
  // with F2 and its text replaced; Return hands it to the cell. ASCII comes as keys; any other
  // text as the input method commits it. A line break cannot be typed in the cell's editor: such
  // a text is put into the editor as a paste would put it.
  void Type(int col, int row, const QString& text) const {
    GridOf()->setCurrentIndex(GridOf()->model()->index(row - 1, col - 1));
    QTest::keyClick(GridOf(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    if (text.contains(u'\n') || text.contains(u'\r')) {
      editor->insert(text);
    } else if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
      QTest::keyClicks(editor, text);
    } else {
      QInputMethodEvent committed;
      committed.setCommitString(text);
      QApplication::sendEvent(editor, &committed);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(Sheet().Cell(col, row), text);
  }

  // A worksheet of two variables and two observations typed in, with what a CSV file cannot hold.
  void TypeQuestionnaire() {
    Type(1, 1, "好き,嫌い");
    Type(2, 1, "Q2\r\nつづき");
    Type(1, 2, "1,5");
    Type(2, 2, "はい、そう思う");
    GridOf()->setCurrentIndex(GridOf()->model()->index(1, 0));
    QTest::mouseClick(m_window->AddRowButton, Qt::LeftButton);
    Type(1, 3, "3");
    Type(2, 3, "一行目\n二行目");
    ASSERT_EQ(Sheet().RowCount(), 4);
  }

  static Grid CopyOf(const QString& path) { return testing_grid::Shown(ReadRecoveryCopy(path)); }

  // Whether the window's copy comes to hold what its worksheet holds, the program running meanwhile.
  bool CopyCatchesUp() const {
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
      QSignalSpy written(&Keeper(), &RecoveryKeeper::WriteEnded);
      if (!Keeper().CopyPath().isEmpty() && QFileInfo::exists(Keeper().CopyPath()) &&
          CopyOf(Keeper().CopyPath()) == testing_grid::Shown(Sheet()))
        return true;
      written.wait(static_cast<int>(deadline.remainingTime()));
    }
    return false;
  }

  // The question's box as drawn, kept as name under the build folder: every line of its text in
  // sight, whole, on one line of its own, the label's area not blank, and the box within a
  // laptop's screen.
  static void ExpectDrawnWhole(QMessageBox& box, const QString& name) {
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    const QImage image = box.grab().toImage();
    EXPECT_TRUE(image.save(QDir::current().filePath(name)));
    const QStringList lines = box.text().split(u'\n');
    const QRect text = label->contentsRect();
    for (const QString& line : lines)
      EXPECT_LE(label->fontMetrics().horizontalAdvance(line), text.width()) << line.toStdString();
    EXPECT_GE(text.height(), label->fontMetrics().lineSpacing() * lines.size());
    // The text's pixels, darker than the box around them, on each line.
    const QRect area(label->mapTo(&box, text.topLeft()) * image.devicePixelRatio(),
                     text.size() * image.devicePixelRatio());
    const int lineHeight = area.height() / static_cast<int>(lines.size());
    for (int l = 0; l < lines.size(); ++l) {
      int dark = 0;
      for (int y = area.top() + l * lineHeight; y < area.top() + (l + 1) * lineHeight; ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
          dark += qGray(image.pixel(x, y)) < 128;
      }
      EXPECT_GT(dark, 50) << "line " << l;
    }
    EXPECT_LE(box.frameGeometry().width(), 1366);
  }

  // Starts the program with its recovery question in a box of its own, as the user meets it: shown
  // modal, the box takes the focus from the grid's editor, and the user reads it for longer than
  // the delay of the copy before pressing button. Returns the questions' texts.
  std::vector<QString> StartAnsweringInTheBox(const QString& button) {
    SetMessageResponder(nullptr);
    std::vector<QString> asked;
    QTimer user;
    user.setInterval(RecoveryKeeper::kDelayMs + 500);
    QObject::connect(&user, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      asked.push_back(box->text());
      ExpectDrawnWhole(*box, "recovery_question.png");
      for (QAbstractButton* answer : box->buttons()) {
        if (answer->text() == button) answer->click();
      }
    });
    user.start();
    Start();
    SetMessageResponder(&m_user);
    return asked;
  }

  std::vector<ScriptedUser::Message> Questions() const {
    std::vector<ScriptedUser::Message> questions;
    for (const auto& message : m_user.messages) {
      if (message.kind == MessageResponder::Kind::Question) questions.push_back(message);
    }
    return questions;
  }

  QTemporaryDir m_dir;
  ScriptedUser m_user;
  std::unique_ptr<Program> m_program;
  TFRdRawDt* m_window = nullptr;
};

TEST_F(RecoveryWindowTest, TypedCellsComeBackAfterTheCalculationEndedTheProgram) {
  Start();
  TypeQuestionnaire();
  // Numbers in every value cell, for the calculation to end the program.
  Type(1, 2, "2");
  Type(2, 2, "3");
  Type(1, 3, "4");
  Type(2, 3, "5");
  const Grid typed = testing_grid::Shown(Sheet());
  m_user.WillAnswer(Path("report.txt"));
  QTest::mouseClick(m_window->CalcButton, Qt::LeftButton);
  ASSERT_TRUE(m_program->App().Terminated());
  ASSERT_TRUE(QFileInfo::exists(Path("report.txt")));
  End();
  EXPECT_EQ(Copies().size(), 1u);

  std::unique_ptr<QSignalSpy> resets;
  Start(&resets);
  ASSERT_EQ(Questions().size(), 1u);
  EXPECT_EQ(Questions()[0].caption, "alphacalc");
  // The question, and below it which copy it offers.
  EXPECT_TRUE(Questions()[0].text.startsWith(kQuestion + "\n復元用のコピー: "))
      << Questions()[0].text.toStdString();
  EXPECT_TRUE(Questions()[0].text.endsWith(" 保存、変数 2、データ 2 件"))
      << Questions()[0].text.toStdString();
  EXPECT_EQ(testing_grid::Shown(Sheet()), typed);
  EXPECT_EQ(Sheet().Cell(2, 1), "Q2\r\nつづき");
  // The first display's shape, then the copy: one reset each.
  EXPECT_EQ(resets->count(), 2);
  EXPECT_TRUE(GridOf()->EditorMode());
}

TEST_F(RecoveryWindowTest, RestoredCopyStaysUntilItsContentIsInAFile) {
  Start();
  TypeQuestionnaire();
  const Grid typed = testing_grid::Shown(Sheet());
  End();

  Start();
  const QString copy = Keeper().CopyPath();
  EXPECT_EQ(Copies(), QStringList{QFileInfo(copy).fileName()});
  EXPECT_TRUE(Keeper().HoldsContentNoFileHas());
  // A second window of the same program is not offered the copy this one keeps.
  m_program->OpenWorksheet();
  EXPECT_EQ(Questions().size(), 1u);
  End();

  // Nothing typed since: the copy as restored is offered again.
  Start();
  EXPECT_EQ(Questions().size(), 2u);
  EXPECT_EQ(testing_grid::Shown(Sheet()), typed);
  m_user.WillAnswer(Path("saved.csv"));
  QTest::mouseClick(m_window->OutCSVButton, Qt::LeftButton);
  EXPECT_EQ(Copies(), QStringList());
  End();
  Start();
  EXPECT_EQ(Questions().size(), 2u);
}

TEST_F(RecoveryWindowTest, CopyFollowsTheTypingWhileTheProgramRuns) {
  Start();
  EXPECT_EQ(Copies(), QStringList());
  Type(1, 1, "好き,嫌い");
  EXPECT_TRUE(CopyCatchesUp());

  // Typing without a pause longer than the delay does not put the copy off.
  QSignalSpy written(&Keeper(), &RecoveryKeeper::WriteEnded);
  for (int n = 0; n < 6 && written.isEmpty(); ++n) {
    Type(2, 2, QString::number(n));
    QTest::qWait(RecoveryKeeper::kDelayMs / 2);
  }
  EXPECT_FALSE(written.isEmpty());
  EXPECT_TRUE(CopyCatchesUp());

  // The edits that move the cells of every column, each written in its turn.
  GridOf()->setCurrentIndex(GridOf()->model()->index(0, 0));
  QTest::mouseClick(m_window->AddRowButton, Qt::LeftButton);
  EXPECT_TRUE(CopyCatchesUp());
  QTest::mousePress(m_window->AddColButton, Qt::LeftButton, Qt::ShiftModifier);
  Type(1, 1, "前");
  EXPECT_TRUE(CopyCatchesUp());
  GridOf()->setCurrentIndex(GridOf()->model()->index(0, 1));
  QTest::mouseClick(m_window->DelColButton, Qt::LeftButton);
  ASSERT_EQ(Sheet().ColCount(), 3);
  EXPECT_TRUE(CopyCatchesUp());
}

TEST_F(RecoveryWindowTest, ImportingIsNoTypingAndACompletedImportRemovesTheCopy) {
  const QString csv = Path("import.csv");
  testing_files::Write(csv, "a,b\n1,2\n");
  const QString bad = Path("bad.csv");
  testing_files::Write(bad, "a,b\n1,2\n3\n");

  Start();
  m_user.WillAnswer(csv);
  QTest::mouseClick(m_window->RdCSVButton, Qt::LeftButton);
  ASSERT_EQ(Sheet().Cell(2, 2), "2");
  EXPECT_FALSE(Keeper().HoldsContentNoFileHas());

  // Typing after the import, then an import that fails part-way or is cancelled: the copy stays.
  Type(1, 2, "x,y");
  m_user.WillAnswer(bad);
  QTest::mouseClick(m_window->RdCSVButton, Qt::LeftButton);
  ASSERT_EQ(m_user.messages.size(), 1u);
  m_user.WillAnswer(std::nullopt);
  QTest::mouseClick(m_window->RdCSVButton, Qt::LeftButton);
  EXPECT_TRUE(CopyCatchesUp());

  m_user.WillAnswer(csv);
  QTest::mouseClick(m_window->RdCSVButton, Qt::LeftButton);
  EXPECT_EQ(Copies(), QStringList());
  End();

  Start();
  EXPECT_TRUE(Questions().empty());
}

TEST_F(RecoveryWindowTest, CsvExportRemovesTheCopyAndTypingAfterItMakesANewOne) {
  Start();
  TypeQuestionnaire();
  ASSERT_TRUE(CopyCatchesUp());
  EXPECT_EQ(Copies().size(), 1u);
  m_user.WillAnswer(Path("saved.csv"));
  QTest::mouseClick(m_window->OutCSVButton, Qt::LeftButton);
  EXPECT_EQ(Copies(), QStringList());
  End();
  Start();
  EXPECT_TRUE(Questions().empty());

  Type(1, 1, "after");
  const Grid typed = testing_grid::Shown(Sheet());
  End();
  Start();
  EXPECT_EQ(Questions().size(), 1u);
  EXPECT_EQ(testing_grid::Shown(Sheet()), typed);
}

// The grid menu's data-file entries tell the keeper as the CSV buttons do: a completed save or
// open puts the content in a file, a cancelled one leaves the copy.
TEST_F(RecoveryWindowTest, DataFileSaveAndOpenRemoveTheCopy) {
  const QString xlsx = Path("saved.xlsx");
  Start();
  Type(1, 1, "typed");
  ASSERT_TRUE(CopyCatchesUp());
  m_user.WillAnswer(std::nullopt);
  m_window->SaveDataFile();
  EXPECT_EQ(Copies().size(), 1u);
  m_user.WillAnswer(xlsx);
  m_window->SaveDataFile();
  EXPECT_EQ(Copies(), QStringList());
  EXPECT_FALSE(Keeper().HoldsContentNoFileHas());

  Type(1, 1, "again");
  ASSERT_TRUE(CopyCatchesUp());
  m_user.WillAnswer(std::nullopt);
  m_window->OpenDataFile();
  EXPECT_EQ(Copies().size(), 1u);
  m_user.WillAnswer(xlsx);
  m_window->OpenDataFile();
  ASSERT_EQ(Sheet().Cell(1, 1), "typed");
  EXPECT_EQ(Copies(), QStringList());
  EXPECT_FALSE(Keeper().HoldsContentNoFileHas());
  End();

  Start();
  EXPECT_TRUE(Questions().empty());
}

TEST_F(RecoveryWindowTest, NoRemovesTheCopy) {
  Start();
  TypeQuestionnaire();
  End();
  const Grid firstShape = testing_grid::Shown([] {
    Worksheet sheet;
    sheet.Initialise();
    return sheet;
  }());

  m_user.WillAnswerQuestion(false);
  Start();
  EXPECT_EQ(Questions().size(), 1u);
  EXPECT_EQ(testing_grid::Shown(Sheet()), firstShape);
  EXPECT_EQ(Copies(), QStringList());
  End();
  Start();
  EXPECT_EQ(Questions().size(), 1u);
}

TEST_F(RecoveryWindowTest, EachWindowKeepsACopyOfItsOwn) {
  Start();
  Type(1, 1, "first");
  TFRdRawDt* first = m_window;
  m_window = m_program->OpenWorksheet();
  Type(1, 1, "second");
  EXPECT_EQ(first->Sheet().Cell(1, 1), "first");
  End();
  EXPECT_EQ(Copies().size(), 2u);

  Start();
  TFRdRawDt* restored = m_window;
  m_window = m_program->OpenWorksheet();
  EXPECT_EQ(Questions().size(), 2u);
  EXPECT_EQ(QStringList({restored->Sheet().Cell(1, 1), m_window->Sheet().Cell(1, 1)}),
            QStringList({"second", "first"}));
}

TEST_F(RecoveryWindowTest, DamagedCopyIsToldAndKeptAside) {
  QDir().mkpath(Folder());
  const QString copy = Folder() + "/worksheet-damaged.copy";
  Worksheet sheet;
  sheet.Initialise();
  QByteArray bytes = EncodeRecoveryCopy(sheet);
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
  testing_files::Write(copy, bytes.toStdString());

  Start();
  ASSERT_EQ(m_user.messages.size(), 1u);
  EXPECT_EQ(m_user.messages[0].kind, MessageResponder::Kind::Message);
  EXPECT_EQ(m_user.messages[0].caption, "alphacalc");
  EXPECT_EQ(m_user.messages[0].text, "前回終了時の入力を復元できません。復元用のコピーが壊れています。\n"
                                     "コピーは次のファイルに残してあります:\n" +
                                         copy + ".damaged");
  EXPECT_EQ(testing_files::Content(copy + ".damaged"), bytes.toStdString());
  EXPECT_EQ(Copies(), QStringList());
  End();
  Start();
  EXPECT_EQ(m_user.messages.size(), 1u);
}

TEST_F(RecoveryWindowTest, FolderThatTakesNoCopyCostsOneLineOnStandardError) {
  testing_files::Write(m_dir.filePath("data"), "a file where the folder should be");
  Start();
  testing::internal::CaptureStderr();
  Type(1, 1, "1");
  QTest::qWait(RecoveryKeeper::kDelayMs + 500);
  Type(1, 1, "2");
  EXPECT_EQ(Sheet().Cell(1, 1), "2");
  End();
  const std::string noted = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(noted.begin(), noted.end(), '\n'), 1) << noted;
  EXPECT_EQ(noted.rfind("alphacalc: 復元用のコピーを書き込めません: ", 0), 0u) << noted;
  EXPECT_TRUE(m_user.messages.empty());
}

// The worksheet as a window first shows it, nothing typed.
Grid FirstShape() {
  Worksheet sheet;
  sheet.Initialise();
  return testing_grid::Shown(sheet);
}

// A user's way through the question: a cell typed, the program ended; at the next start the
// question answered in its box after a while, the program ended without anything touched; then
// a start again. The box took the editor's focus, which handed the cell's own text back.
TEST_F(RecoveryWindowTest, AQuestionAnsweredLeavesNoCopyOfTheEmptyWorksheetBehind) {
  for (const bool yes : {false, true}) {
    Start();
    Type(1, 2, "7");
    End();
    ASSERT_EQ(Copies().size(), 1u);

    const std::vector<QString> asked = StartAnsweringInTheBox(yes ? "はい" : "いいえ");
    ASSERT_EQ(asked.size(), 1u) << yes;
    EXPECT_TRUE(asked[0].startsWith(kQuestion + "\n")) << yes;
    EXPECT_EQ(Sheet().Cell(1, 2), yes ? "7" : "") << yes;
    // The restored copy is the window's, and the only one; after No there is none.
    EXPECT_EQ(Copies(), yes ? QStringList{QFileInfo(Keeper().CopyPath()).fileName()} : QStringList()) << yes;
    QTest::mouseClick(m_window->ExitButton, Qt::LeftButton);
    End();
    EXPECT_EQ(Copies().size(), yes ? 1u : 0u) << yes;

    Start();
    EXPECT_EQ(Questions().size(), yes ? 1u : 0u) << yes;
    EXPECT_EQ(Sheet().Cell(1, 2), yes ? "7" : "") << yes;
    End();
    QDir(Folder()).removeRecursively();
    m_user.messages.clear();
  }
}

// Every way of leaving the grid's editor without typing hands its text back unchanged: the
// worksheet holds nothing no file has, and no copy is made.
TEST_F(RecoveryWindowTest, LeavingTheEditorWithoutTypingMakesNoCopy) {
  const struct {
    const char* name;
    std::function<void(TFRdRawDt&)> leave;
  } ways[] = {
      {"終了", [](TFRdRawDt& w) { QTest::mouseClick(w.ExitButton, Qt::LeftButton); }},
      {"a click on another cell",
       [](TFRdRawDt& w) {
         TStringGrid* grid = w.StringGrid1;
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->model()->index(1, 1)).center());
       }},
      {"a right click",
       [](TFRdRawDt& w) {
         TStringGrid* grid = w.StringGrid1;
         QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                           grid->visualRect(grid->model()->index(0, 1)).center());
       }},
      {"another button", [](TFRdRawDt& w) { QTest::mouseClick(w.AddRowButton, Qt::LeftButton); }},
      // The editor stays open until the program's end takes it.
      {"the program's end", nullptr},
  };
  const QString csv = Path("import.csv");
  testing_files::Write(csv, "a,b\n1,2\n");
  for (const auto& way : ways) {
    // The first shape, and a worksheet a file holds, its label of variable 1 in the editor.
    for (const bool imported : {false, true}) {
      SCOPED_TRACE(std::string(way.name) + (imported ? ", imported" : ", first shape"));
      Start();
      if (imported) {
        m_user.WillAnswer(csv);
        QTest::mouseClick(m_window->RdCSVButton, Qt::LeftButton);
        ASSERT_EQ(Sheet().Cell(1, 1), "a");
        GridOf()->setCurrentIndex(GridOf()->model()->index(0, 0));
        GridOf()->OpenEditor();
      }
      ASSERT_TRUE(GridOf()->EditorMode());
      QSignalSpy changed(&GridOf()->Model(), &QAbstractItemModel::dataChanged);
      if (way.leave) {
        way.leave(*m_window);
        EXPECT_FALSE(GridOf()->EditorMode());
      }
      const bool added = std::string_view(way.name) == "another button";
      EXPECT_EQ(changed.count(), 0);
      // An observation added is content no file has; the editor left alone is not.
      EXPECT_EQ(Keeper().HoldsContentNoFileHas(), added);
      End();
      EXPECT_EQ(Copies().size(), added ? 1u : 0u);
      QDir(Folder()).removeRecursively();
    }
  }
}

TEST_F(RecoveryWindowTest, TypingBackToTheFirstShapeRemovesTheCopy) {
  Start();
  Type(1, 1, "Q1");
  ASSERT_TRUE(CopyCatchesUp());
  Type(1, 1, "");
  QDeadlineTimer deadline(20000);
  while (!Copies().isEmpty() && !deadline.hasExpired())
    QTest::qWait(100);
  EXPECT_EQ(Copies(), QStringList());
  EXPECT_FALSE(Keeper().HoldsContentNoFileHas());
  End();
  EXPECT_EQ(Copies(), QStringList());
}

// Several copies, from earlier programs: each offered in turn, the newest first, the question
// saying when it was written, its grid's size and which of how many it is. A copy of nothing,
// as an earlier program left them, goes unasked.
TEST_F(RecoveryWindowTest, SeveralCopiesAreOfferedInTurnEachSaidWhich) {
  QDir().mkpath(Folder());
  const auto write = [&](const QString& name, const Worksheet& sheet, const QDateTime& when) {
    const QString path = Folder() + "/worksheet-" + name + ".copy";
    WriteRecoveryCopy(sheet, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
  };
  const auto at = [](int day, int hour, int minute) {
    return QDateTime(QDate(2024, 5, day), QTime(hour, minute));
  };
  Worksheet small = testing_grid::DataSheet({"Q1", "Q2"}, {{"1", "2"}});
  std::vector<QStringList> rows(200, QStringList{"1", "2", "3"});
  Worksheet large = testing_grid::DataSheet({"A", "B", "C"}, rows);
  Worksheet label;
  label.Initialise();
  label.SetCell(1, 1, QStringLiteral("x"));
  Worksheet nothing;
  nothing.Initialise();
  write("small", small, at(1, 9, 15));
  write("large", large, at(2, 10, 0));
  write("label", label, at(3, 11, 30));
  write("nothing", nothing, at(4, 12, 0));

  m_user.WillAnswerQuestion(false);
  m_user.WillAnswerQuestion(true);
  Start();
  ASSERT_EQ(Questions().size(), 2u);
  EXPECT_EQ(Questions()[0].text,
            kQuestion + "\n復元用のコピー: 2024-05-03 11:30 保存、変数 2、データ 1 件（3 件のうち 1 件目）");
  EXPECT_EQ(Questions()[1].text,
            kQuestion +
                "\n復元用のコピー: 2024-05-02 10:00 保存、変数 3、データ 200 件（3 件のうち 2 件目）");
  EXPECT_EQ(testing_grid::Shown(Sheet()), testing_grid::Shown(large));
  ExpectDrawnWhole(*MakeQuestionBox(Questions()[1].text), "recovery_question_of_several.png");
  // The copy declined and the copy of nothing are gone; the restored one is the window's.
  EXPECT_EQ(Copies(), (QStringList{"worksheet-large.copy", "worksheet-small.copy"}));
  EXPECT_EQ(Keeper().CopyPath(), Folder() + "/worksheet-large.copy");

  // The one left is the next window's to offer, alone.
  m_user.WillAnswerQuestion(false);
  m_window = m_program->OpenWorksheet();
  ASSERT_EQ(Questions().size(), 3u);
  EXPECT_EQ(Questions()[2].text, kQuestion + "\n復元用のコピー: 2024-05-01 09:15 保存、変数 2、データ 1 件");
  EXPECT_EQ(testing_grid::Shown(Sheet()), FirstShape());
  EXPECT_EQ(Copies(), QStringList{"worksheet-large.copy"});
}

} // namespace
} // namespace alphacalc
