#include <functional>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "covariance/frdcov.h"
#include "items/window/item_chart.h"
#include "items/window/item_window.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "scales/window/scale_editor.h"
#include "scales/window/scales_window.h"
#include "shell/form1.h"
#include "shell/language.h"
#include "support/program_windows.h"
#include "support/screenshots.h"
#include "worksheet/window/frdrawdt.h"
#include "worksheet/window/usel_out_dev.h"

// The windows in English: every text a window shows (labels, buttons, menus, titles, table headers,
// tooltips) is English, the data it shows apart, and every caption fits its widget; the windows
// are drawn for a person to look at (build/screenshots/english_*.png). The same windows in
// Japanese are drawn beside them (japanese_*.png), and their captions fit too.
namespace alphacalc {
namespace {

// Kana, kanji, the CJK punctuation and the full-width forms: what an untranslated text shows.
bool IsJapanese(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) || (u >= 0x3400 && u <= 0x4DBF) ||
         (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

bool HasJapanese(const QString& text) {
  return std::any_of(text.begin(), text.end(), IsJapanese);
}

TEST(EnglishWindows, JapaneseCharactersAreTold) {
  const struct {
    const char16_t* text;
    bool japanese;
  } cases[] = {{u"Cronbach's alpha — item-total correlation (95% CI) …", false},
               {u"ω, λ6, χ², α", false},
               {u"計算", true},
               {u"ファイル", true},
               {u"つ", true},
               {u"（", true},
               {u"A\u3000B", true},
               {u"0 ～ 1", true},
               {u"「a」", true}};
  for (const auto& c : cases)
    EXPECT_EQ(HasJapanese(QString::fromUtf16(c.text)), c.japanese)
        << QString::fromUtf16(c.text).toStdString();
}

// One text a window shows, and where.
struct Shown {
  QString where;
  QString text;
};

QString NameOf(const QObject* object) {
  QString name = QString::fromLatin1(object->metaObject()->className());
  if (!object->objectName().isEmpty()) name += QLatin1Char(' ') + object->objectName();
  return name;
}

void AddMenu(const QMenu* menu, const QString& where, std::vector<Shown>& shown) {
  shown.push_back({where + QStringLiteral(" menu title"), menu->title()});
  for (const QAction* action : menu->actions()) {
    shown.push_back({where + QStringLiteral(" menu entry"), action->text()});
    shown.push_back({where + QStringLiteral(" menu entry tooltip"), action->toolTip()});
    if (action->menu()) AddMenu(action->menu(), where, shown);
  }
}

// Every text of window and its widgets, but what the data is: the cells of its tables and the
// entries of its combo boxes (the folders and file types of a file prompt among them).
std::vector<Shown> TextsOf(QWidget& window) {
  std::vector<Shown> shown{{QStringLiteral("window title"), window.windowTitle()}};
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.prepend(&window);
  for (const QWidget* widget : widgets) {
    const QString where = NameOf(widget);
    shown.push_back({where + QStringLiteral(" tooltip"), widget->toolTip()});
    shown.push_back({where + QStringLiteral(" what's this"), widget->whatsThis()});
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
      shown.push_back({where, button->text()});
    if (const auto* label = qobject_cast<const QLabel*>(widget)) shown.push_back({where, label->text()});
    if (const auto* box = qobject_cast<const QGroupBox*>(widget)) shown.push_back({where, box->title()});
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
      shown.push_back({where + QStringLiteral(" placeholder"), edit->placeholderText()});
    if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
      for (int i = 0; i < tabs->count(); ++i)
        shown.push_back({where + QStringLiteral(" tab"), tabs->tabText(i)});
    }
    if (const auto* menu = qobject_cast<const QMenu*>(widget)) AddMenu(menu, where, shown);
    if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
      for (const QAction* action : bar->actions()) {
        if (action->menu()) AddMenu(action->menu(), where, shown);
      }
    }
    if (const auto* header = qobject_cast<const QHeaderView*>(widget); header && header->isVisible()) {
      const QAbstractItemModel* model = header->model();
      const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
      for (int section = 0; section < count; ++section) {
        shown.push_back({where + QStringLiteral(" section"),
                         model->headerData(section, header->orientation()).toString()});
        shown.push_back({where + QStringLiteral(" section tooltip"),
                         model->headerData(section, header->orientation(), Qt::ToolTipRole).toString()});
      }
    }
    for (const QAction* action : widget->actions()) {
      shown.push_back({where + QStringLiteral(" action"), action->text()});
      shown.push_back({where + QStringLiteral(" action tooltip"), action->toolTip()});
    }
  }
  return shown;
}

// The launcher's language menu names each language in its own words, the same in every language.
bool InLanguageMenu(const QString& text) {
  if (text == QString::fromUtf16(kLanguageMenuTitle)) return true;
  return std::any_of(std::begin(kSpokenLanguages), std::end(kSpokenLanguages),
                     [&](const SpokenLanguage& spoken) { return text == QString::fromUtf16(spoken.name); });
}

// A caption wider than the room its widget gives it is cut off at the widget's edge.
void ExpectCaptionsFit(QWidget& window, const std::string& name) {
  for (const QPushButton* button : window.findChildren<QPushButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int needed =
        button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
    EXPECT_LE(needed, room.width()) << name << ": \"" << button->text().toStdString() << "\" needs " << needed
                                    << " pixels, its button gives " << room.width();
    EXPECT_TRUE(window.rect().contains(QRect(button->mapTo(&window, QPoint(0, 0)), button->size())))
        << name << ": \"" << button->text().toStdString() << "\" reaches beyond its window";
  }
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisible() || label->wordWrap() || label->text().isEmpty() ||
        label->textFormat() == Qt::RichText)
      continue;
    int needed = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
      needed = std::max(needed, label->fontMetrics().horizontalAdvance(line));
    EXPECT_LE(needed, label->contentsRect().width())
        << name << ": \"" << label->text().toStdString() << "\" does not fit its label";
  }
  // The designed windows place their buttons by hand: none covers another.
  const QList<QPushButton*> buttons = window.findChildren<QPushButton*>();
  for (qsizetype i = 0; i < buttons.size(); ++i) {
    for (qsizetype j = i + 1; j < buttons.size(); ++j) {
      if (buttons[i]->parentWidget() != buttons[j]->parentWidget() || !buttons[i]->isVisible() ||
          !buttons[j]->isVisible())
        continue;
      EXPECT_FALSE(buttons[i]->geometry().intersects(buttons[j]->geometry()))
          << name << ": \"" << buttons[i]->text().toStdString() << "\" and \""
          << buttons[j]->text().toStdString() << "\" overlap";
    }
  }
}

// The program's windows as the user meets them, in the language in effect: the launcher, a
// covariance window and a worksheet window, shown and activated; the worksheet's grid menu; the
// output-device chooser; a question and an error box; a file prompt of Qt's over an empty folder.
class ProgramWindows {
 public:
  explicit ProgramWindows(Application& application) : m_main(application) {
    TFRdRawDt* const worksheet = m_main.worksheet;
    auto* chooser = new TFSelOutDev;
    application.CreateForm(chooser);
    chooser->SetOuterGeometry(100, 100, 245, 124);
    chooser->Show();
    m_chooser = chooser;
    m_windows = {{QStringLiteral("launcher"), m_main.launcher},
                 {QStringLiteral("covariance"), m_main.covariance},
                 {QStringLiteral("worksheet"), worksheet},
                 {QStringLiteral("worksheet_grid_menu"), worksheet->GridMenu},
                 {QStringLiteral("output_device"), chooser}};

    m_question = MakeQuestionBox(QStringLiteral("?"));
    m_error = MakeErrorBox(QStringLiteral("!"));
    m_prompt = std::make_unique<QFileDialog>(nullptr, QStringLiteral("prompt"), m_folder.path());
    m_prompt->setOption(QFileDialog::DontUseNativeDialog);
    m_prompt->setAcceptMode(QFileDialog::AcceptSave);
    for (QWidget* dialog : std::initializer_list<QWidget*>{m_question.get(), m_error.get(), m_prompt.get()})
      dialog->show();
    m_windows.push_back({QStringLiteral("question"), m_question.get()});
    m_windows.push_back({QStringLiteral("error_box"), m_error.get()});
    m_windows.push_back({QStringLiteral("file_prompt"), m_prompt.get()});
    QApplication::processEvents();
  }
  ~ProgramWindows() {
    m_chooser->hide();
    m_main.Hide();
  }

  struct Window {
    QString name;
    QWidget* widget;
  };
  const std::vector<Window>& Windows() const { return m_windows; }

 private:
  QTemporaryDir m_folder;
  testing_window::MainForms m_main;
  TFSelOutDev* m_chooser = nullptr;
  std::vector<Window> m_windows;
  std::unique_ptr<QMessageBox> m_question;
  std::unique_ptr<QMessageBox> m_error;
  std::unique_ptr<QFileDialog> m_prompt;
};

TEST(EnglishWindows, EveryTextIsEnglishAndEveryCaptionFits) {
  Application application;
  ASSERT_TRUE(application.SetLanguage(QStringLiteral("en")));
  ProgramWindows windows(application);
  for (const ProgramWindows::Window& window : windows.Windows()) {
    testing_window::KeepScreenshot(*window.widget, QStringLiteral("english_") + window.name);
    const std::vector<Shown> shown = TextsOf(*window.widget);
    // The walk reaches the windows' words: each shows some.
    EXPECT_GT(std::count_if(shown.begin(), shown.end(), [](const Shown& s) { return !s.text.isEmpty(); }), 0)
        << window.name.toStdString();
    for (const Shown& s : shown) {
      if (InLanguageMenu(s.text)) continue;
      EXPECT_FALSE(HasJapanese(s.text))
          << window.name.toStdString() << ", " << s.where.toStdString() << ": " << s.text.toStdString();
    }
    ExpectCaptionsFit(*window.widget, window.name.toStdString());
  }
}

TEST(EnglishWindows, JapaneseCaptionsFitTheirWidgets) {
  Application application;
  ProgramWindows windows(application);
  for (const ProgramWindows::Window& window : windows.Windows()) {
    testing_window::KeepScreenshot(*window.widget, QStringLiteral("japanese_") + window.name);
    ExpectCaptionsFit(*window.widget, window.name.toStdString());
  }
}

// Every text the English translation holds comes out English through the translation built into
// the program: the messages no window shows until something happens (the recovery questions, the
// printer's errors, the notes and the errors' words) among them.
TEST(EnglishWindows, EveryTranslatedTextComesOutEnglish) {
  Application application;
  ASSERT_TRUE(application.SetLanguage(QStringLiteral("en")));
  QFile file(QStringLiteral(ALPHACALC_TESTS_ROOT "/../translations/alphacalc_en.ts"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader ts(&file);
  QString context;
  bool launcherRead = false;
  while (!ts.atEnd()) {
    ts.readNext();
    if (!ts.isStartElement()) continue;
    if (ts.name() == QLatin1String("name")) context = ts.readElementText();
    if (ts.name() != QLatin1String("source")) continue;
    const QString source = ts.readElementText();
    launcherRead = launcherRead || (context == QLatin1String("alphacalc::TForm1") &&
                                    source == QString::fromUtf16(u"計算（共分散行列）"));
    const QString words =
        QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData());
    EXPECT_FALSE(words.isEmpty()) << context.toStdString() << ": " << source.toStdString();
    EXPECT_FALSE(HasJapanese(words)) << context.toStdString() << ": " << source.toStdString() << " gives "
                                     << words.toStdString();
  }
  EXPECT_FALSE(ts.hasError()) << ts.errorString().toStdString();
  // The walk read the translation's entries, the launcher's among them.
  EXPECT_TRUE(launcherRead);
}

// What an analysis window shows beyond its widgets' own texts: every heading and cell of its tables,
// each with its tooltip, and every entry of its combo boxes with its tooltip.
std::vector<Shown> ViewTextsOf(QWidget& window) {
  std::vector<Shown> shown;
  for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
    const QAbstractItemModel* model = view->model();
    if (!model) continue;
    const QString where = NameOf(view);
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
      const int count = orientation == Qt::Horizontal ? model->columnCount() : model->rowCount();
      for (int section = 0; section < count; ++section) {
        shown.push_back(
            {where + QStringLiteral(" heading"), model->headerData(section, orientation).toString()});
        shown.push_back({where + QStringLiteral(" heading tooltip"),
                         model->headerData(section, orientation, Qt::ToolTipRole).toString()});
      }
    }
    for (int row = 0; row < model->rowCount(); ++row) {
      for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex index = model->index(row, column);
        shown.push_back({where + QStringLiteral(" cell"), index.data().toString()});
        shown.push_back({where + QStringLiteral(" cell tooltip"), index.data(Qt::ToolTipRole).toString()});
      }
    }
  }
  for (const QComboBox* box : window.findChildren<QComboBox*>()) {
    for (int i = 0; i < box->count(); ++i) {
      shown.push_back({NameOf(box) + QStringLiteral(" entry"), box->itemText(i)});
      shown.push_back(
          {NameOf(box) + QStringLiteral(" entry tooltip"), box->itemData(i, Qt::ToolTipRole).toString()});
    }
  }
  return shown;
}

// Everything window shows: its widgets' texts, its views' and what it draws (a chart's axes and
// legend among them), the window kept as the screenshot name.
std::vector<Shown> EverythingOf(QWidget& window, const QString& name) {
  std::vector<Shown> shown = TextsOf(window);
  const std::vector<Shown> views = ViewTextsOf(window);
  shown.insert(shown.end(), views.begin(), views.end());
  for (const QString& text : testing_window::DrawnTexts(window, name))
    shown.push_back({QStringLiteral("drawn"), text});
  return shown;
}

// Does open, and walks the modal dialog it shows (a file prompt, a message box): its texts, kept as
// the screenshot name; then closes it. No dialog shown fails the test.
std::vector<Shown> DialogTexts(const std::function<void()>& open, const QString& name) {
  std::vector<Shown> shown;
  bool seen = false;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || seen) return;
    seen = true;
    // A file prompt may open where an earlier one was left: it shows the working folder.
    if (auto* prompt = qobject_cast<QFileDialog*>(modal)) prompt->setDirectory(QDir::currentPath());
    QApplication::processEvents();
    shown = EverythingOf(*modal, name);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  });
  timer.start();
  open();
  QApplication::processEvents();
  EXPECT_TRUE(seen) << name.toStdString() << " showed no dialog";
  return shown;
}

// Answers the file prompts with one name, showing the message boxes as they are.
class NamedFile : public PromptResponder {
 public:
  explicit NamedFile(QString path) : m_path(std::move(path)) { SetPromptResponder(this); }
  ~NamedFile() override { SetPromptResponder(nullptr); }
  std::optional<QString> Answer(const Request&) override { return m_path; }

 private:
  QString m_path;
};

// The item analysis and scale windows in the language in effect, each tab in sight in turn, and the
// dialogs they open: their save prompts, an error of the settings and one of the chart's and the
// document's name. Every caption fits its widget; the windows are kept as screenshots named from
// prefix. The texts shown, window by window, and the data's own words (the item labels, the
// scales' names), which may be anything.
struct AnalysisWalk {
  std::vector<std::pair<QString, std::vector<Shown>>> walked;
  QStringList data;
};

AnalysisWalk WalkAnalysisWindows(Application& application, const QString& prefix) {
  AnalysisWalk result;
  std::vector<std::pair<QString, std::vector<Shown>>>& walked = result.walked;
  QStringList& data = result.data;
  // The file prompts open on the working folder: an empty one, whose files are no one's words.
  QTemporaryDir folder;
  const QString working = QDir::currentPath();
  EXPECT_TRUE(QDir::setCurrent(folder.path()));
  const testing_window::MainForms forms(application);
  TFRdRawDt& worksheet = *forms.worksheet;
  worksheet.StringGrid1->Replace([&] {
    ImportCsvFile(worksheet.Sheet(), testing_window::FixtureScalesData(), testing_window::kUtf8Settings);
  });
  const ItemAnalysis items = testing_window::FixtureItemAnalysis();
  const ScalesAnalysis scales = testing_window::FixtureScalesAnalysis();
  for (const ItemStatistics& item : items.items)
    data << item.label;
  for (const ScaleResult& scale : scales.scales) {
    data << scale.scale.name;
    for (const ItemStatistics& item : scale.analysis.items)
      data << item.label;
  }

  const auto walk = [&](const QString& name, std::vector<Shown> shown) {
    walked.emplace_back(name, std::move(shown));
  };
  // Each tab of an item analysis window, then its prompts.
  const auto walkItemWindow = [&](ItemAnalysisWindow& window, const QString& name) {
    window.show();
    for (int tab = 0; tab < window.Tabs->count(); ++tab) {
      window.Tabs->setCurrentIndex(tab);
      QApplication::processEvents();
      walk(name + QStringLiteral("_tab%1").arg(tab),
           EverythingOf(window, prefix + QStringLiteral("%1_tab%2").arg(name).arg(tab)));
      ExpectCaptionsFit(window, (prefix + name).toStdString());
    }
    for (int mode = 0; mode < window.ChartChoice->count(); ++mode) {
      window.ChartChoice->setCurrentIndex(mode);
      walk(name + QStringLiteral("_chart%1").arg(mode),
           EverythingOf(*window.Chart, prefix + QStringLiteral("%1_chart%2").arg(name).arg(mode)));
    }
    int prompt = 0;
    for (QPushButton* button : {window.SaveButton, window.SaveChartButton, window.SaveDocumentButton})
      walk(name + QLatin1Char(' ') + button->text(),
           DialogTexts([button] { button->click(); },
                       prefix + QStringLiteral("%1_prompt_%2").arg(name).arg(prompt++)));
  };

  ItemAnalysisWindow itemWindow(items, testing_window::kUtf8Settings);
  walkItemWindow(itemWindow, QStringLiteral("items"));
  {
    const QString chartName = folder.filePath(QStringLiteral("chart.jpg"));
    NamedFile answer(chartName);
    walk(QStringLiteral("chart name error"), DialogTexts([&] { itemWindow.SaveChartButton->click(); },
                                                         prefix + QStringLiteral("items_chart_error")));
    walk(QStringLiteral("document name error"), DialogTexts([&] { itemWindow.SaveDocumentButton->click(); },
                                                            prefix + QStringLiteral("items_document_error")));
    EXPECT_FALSE(QFile::exists(chartName));
  }

  ScalesWindow scalesWindow(scales, testing_window::kUtf8Settings, worksheet);
  scalesWindow.show();
  for (int tab = 0; tab < scalesWindow.Tabs->count(); ++tab) {
    scalesWindow.Tabs->setCurrentIndex(tab);
    QApplication::processEvents();
    walk(QStringLiteral("scales_tab%1").arg(tab),
         EverythingOf(scalesWindow, prefix + QStringLiteral("scales_tab%1").arg(tab)));
    ExpectCaptionsFit(scalesWindow, (prefix + QStringLiteral("scales")).toStdString());
  }
  int prompt = 0;
  for (QPushButton* button :
       {scalesWindow.SaveButton, scalesWindow.SaveScoresButton, scalesWindow.SaveDocumentButton})
    walk(QStringLiteral("scales ") + button->text(),
         DialogTexts([button] { button->click(); },
                     prefix + QStringLiteral("scales_prompt_%1").arg(prompt++)));

  // A scale's item analysis, which analyses again: its check boxes and an error of its settings.
  ItemAnalysisWindow* scaleItems = scalesWindow.OpenItemAnalysis(0);
  if (scaleItems == nullptr) {
    ADD_FAILURE() << "no item analysis of the scale";
    return result;
  }
  walkItemWindow(*scaleItems, QStringLiteral("scale_items"));
  walk(QStringLiteral("range error"), DialogTexts(
                                          [&] {
                                            scaleItems->RangeMinBox->setValue(5);
                                            scaleItems->RangeMaxBox->setValue(1);
                                            scaleItems->RangeBox->setChecked(true);
                                            QApplication::processEvents();
                                          },
                                          prefix + QStringLiteral("scale_items_range_error")));
  scaleItems->close();

  ScaleEditor editor(worksheet);
  editor.show();
  walk(QStringLiteral("scale_editor"), EverythingOf(editor, prefix + QStringLiteral("scale_editor")));
  ExpectCaptionsFit(editor, (prefix + QStringLiteral("scale_editor")).toStdString());
  for (QPushButton* button : {editor.OpenButton, editor.SaveButton})
    walk(QStringLiteral("editor ") + button->text(),
         DialogTexts([button] { button->click(); },
                     prefix + QStringLiteral("scale_editor_prompt_%1").arg(button == editor.OpenButton)));

  forms.Hide();
  QDir::setCurrent(working);
  return result;
}

// In English no text is left in Japanese; the fixtures' labels are Latin, and a label is allowed as
// it is.
TEST(EnglishWindows, TheAnalysisWindowsAndTheirDialogsAreEnglish) {
  Application application;
  ASSERT_TRUE(application.SetLanguage(QStringLiteral("en")));
  const AnalysisWalk walk = WalkAnalysisWindows(application, QStringLiteral("english_"));
  for (const auto& [name, shown] : walk.walked) {
    // The walk reaches the window's words.
    EXPECT_GT(std::count_if(shown.begin(), shown.end(), [](const Shown& s) { return !s.text.isEmpty(); }), 0)
        << name.toStdString();
    for (const Shown& s : shown) {
      if (walk.data.contains(s.text)) continue;
      EXPECT_FALSE(HasJapanese(s.text))
          << name.toStdString() << ", " << s.where.toStdString() << ": " << s.text.toStdString();
    }
  }
}

TEST(EnglishWindows, TheAnalysisWindowsJapaneseCaptionsFit) {
  Application application;
  const AnalysisWalk walk = WalkAnalysisWindows(application, QStringLiteral("japanese_"));
  EXPECT_FALSE(walk.walked.empty());
}

} // namespace
} // namespace alphacalc
