#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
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
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "covariance/frdcov.h"
#include "platform/application.h"
#include "platform/messages.h"
#include "shell/form1.h"
#include "shell/language.h"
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
  explicit ProgramWindows(Application& application) {
    auto* launcher = new TForm1;
    application.CreateForm(launcher);
    launcher->Show();
    auto* covariance = new TFRdCov;
    application.CreateForm(covariance);
    covariance->Show();
    QApplication::setActiveWindow(covariance);
    auto* worksheet = new TFRdRawDt;
    application.CreateForm(worksheet);
    worksheet->Show();
    QApplication::setActiveWindow(worksheet);
    auto* chooser = new TFSelOutDev;
    application.CreateForm(chooser);
    chooser->SetOuterGeometry(100, 100, 245, 124);
    chooser->Show();
    m_forms = {launcher, covariance, worksheet, chooser};
    m_windows = {{QStringLiteral("launcher"), launcher},
                 {QStringLiteral("covariance"), covariance},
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
    for (TForm* form : m_forms)
      form->hide();
  }

  struct Window {
    QString name;
    QWidget* widget;
  };
  const std::vector<Window>& Windows() const { return m_windows; }

 private:
  QTemporaryDir m_folder;
  std::vector<TForm*> m_forms;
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

} // namespace
} // namespace alphacalc
