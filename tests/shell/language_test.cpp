/*
 * Checks the choice of language at three levels. StartLanguage is called directly with arguments
 * and a settings file; the built program is run as a child process to see its exit status and
 * error text; and the launcher's menu is triggered in this process. The menu tests read the stored
 * choice back through StartLanguage too, so they cover the path from a menu entry to the settings
 * and on to the next start.
 */
#include "shell/language.h"

#include <optional>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "shell/form1.h"
#include "support/screenshots.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {
namespace {

TEST(StartLanguage, TheCommandLineWinsOverTheKeptChoiceWhichWinsOverJapanese) {
  // In kept, nullopt means that nothing is written to the settings. A row with "--lang en" and
  // kept "ja" gives "en", since the argument wins. The two sources treat an unknown language
  // differently: a kept "fr" falls back to "ja", but "--lang fr" is an error even when a usable
  // "en" is kept. Case counts, so "EN" is refused.
  const struct {
    QStringList arguments;
    std::optional<QString> kept;
    std::optional<QString> language; // none: a usage error
  } cases[] = {
      {{"alphacalc"}, std::nullopt, "ja"},
      {{"alphacalc"}, "en", "en"},
      {{"alphacalc"}, "ja", "ja"},
      {{"alphacalc", "--lang", "en"}, "ja", "en"},
      {{"alphacalc", "--lang=ja"}, "en", "ja"},
      {{"alphacalc", "--lang", "en"}, std::nullopt, "en"},
      // A kept language the program does not speak is passed over.
      {{"alphacalc"}, "fr", "ja"},
      {{"alphacalc", "--lang", "fr"}, "en", std::nullopt},
      {{"alphacalc", "--lang", "EN"}, std::nullopt, std::nullopt},
      {{"alphacalc", "--lang"}, std::nullopt, std::nullopt},
      {{"alphacalc", "--language", "en"}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // A new folder for each row, so that a language kept by one can't be found by the next.
    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    if (c.kept) KeepLanguage(settings, *c.kept);
    const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString() + ", kept " +
                             c.kept.value_or(QStringLiteral("nothing")).toStdString();
    if (c.language) {
      EXPECT_EQ(StartLanguage(c.arguments, settings), *c.language) << what;
    } else {
      EXPECT_THROW(StartLanguage(c.arguments, settings), UsageError) << what;
    }
  }
}

TEST(StartLanguage, AnUnknownLanguageEndsTheProgramWithUsageStatusBeforeAnyWindow) {
  QProcess program;
  program.start(QStringLiteral(ALPHACALC_PROGRAM), {QStringLiteral("--lang"), QStringLiteral("fr")});
  // A program that had opened its launcher would stay in its event loop and this wait would run
  // out, so finishing at all is part of the check.
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 2);
  const QString error = QString::fromUtf8(program.readAllStandardError());
  EXPECT_TRUE(error.contains(QStringLiteral("alphacalc: --lang: no language \"fr\" (ja, en)")))
      << error.toStdString();
}

// Matches the whole caption, at whatever position in the grid menu.
bool HasEntry(const TFRdRawDt& window, const QString& caption) {
  const QList<QAction*> entries = window.GridMenu->actions();
  return std::any_of(entries.begin(), entries.end(),
                     [&](const QAction* entry) { return entry->text() == caption; });
}

// The launcher's menu, with the user's settings in a folder of the test's own.
class LanguageMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    // setPath affects only QSettings objects created after it, so it comes before the launcher is
    // made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
    Form1 = new TForm1;
    m_application.CreateForm(Form1);
    Form1->Show();
  }

  // Finds a language by its caption, which works before and after a switch because each language
  // is listed under its own name. A missing one is recorded as a failure by name.
  QAction* Entry(const QString& name) const {
    for (QAction* entry : Form1->LanguageMenu->actions()) {
      if (entry->text() == name) return entry;
    }
    ADD_FAILURE() << name.toStdString() << " is not in the menu";
    return nullptr;
  }
  // Asks as a start without --lang would, so the answer comes from the settings. "ja" is also the
  // answer when nothing is kept, so it proves a stored choice only after "en" had been kept.
  QString Kept() const { return StartLanguage({QStringLiteral("alphacalc")}, *UserSettings()); }

  // Declared before m_application and therefore destroyed after it, so the settings folder
  // outlasts the application.
  QTemporaryDir m_folder;
  Application m_application;
};

TEST_F(LanguageMenuTest, AChoiceSpeaksAtOnceInTheLauncherAndTheWindowsOpenedThenAndIsKept) {
  EXPECT_EQ(Form1->LanguageMenu->title(), "言語 / Language");
  ASSERT_EQ(Form1->LanguageMenu->actions().size(), 2);
  // Nothing has been kept in the new folder yet, so this is the default language.
  EXPECT_TRUE(Entry("日本語")->isChecked());
  EXPECT_FALSE(Entry("English")->isChecked());
  // The menu bar lies above the buttons, in the launcher's designed size.
  const auto* bar = Form1->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_LT(bar->geometry().bottom(), Form1->GOCorButton->y());
  EXPECT_EQ(Form1->size(), QSize(442, 250));
  testing_window::KeepScreenshot(*Form1, QStringLiteral("launcher_language_ja"));

  // trigger() runs the entry's action without opening the menu. The checks follow directly, with
  // no restart and no new launcher.
  Entry("English")->trigger();
  EXPECT_EQ(m_application.Language(), "en");
  EXPECT_EQ(Form1->windowTitle(), "alphacalc");
  EXPECT_EQ(Form1->GOCorButton->text(), "Calculate (covariance matrix)");
  EXPECT_EQ(Form1->ExitButton->text(), "Exit");
  EXPECT_TRUE(Entry("English")->isChecked());
  EXPECT_FALSE(Entry("日本語")->isChecked());
  EXPECT_EQ(Form1->LanguageMenu->title(), "言語 / Language");
  EXPECT_EQ(Kept(), "en");
  testing_window::KeepScreenshot(*Form1, QStringLiteral("launcher_language_en"));
  // The worksheet window is opened only after the switch, so its title, button and grid menu show
  // the language in force when it was made.
  QTest::mouseClick(Form1->GORawButton, Qt::LeftButton);
  ASSERT_NE(FRdRawDt, nullptr);
  EXPECT_EQ(FRdRawDt->windowTitle(), "Raw data");
  EXPECT_EQ(FRdRawDt->CalcButton->text(), "Calculate");
  EXPECT_TRUE(HasEntry(*FRdRawDt, "Open data file...")) << "the grid menu speaks the window's language";

  // Back in Japanese, the launcher is as designed again.
  Entry("日本語")->trigger();
  EXPECT_EQ(m_application.Language(), "ja");
  EXPECT_EQ(Form1->windowTitle(), "Form1");
  EXPECT_EQ(Form1->GOCorButton->text(), "計算（共分散行列）");
  // Captions differ in length between the languages, so the designed rectangles are checked again
  // after the round trip.
  EXPECT_EQ(Form1->GOCorButton->geometry(), QRect(272, 80, 121, 25));
  EXPECT_EQ(Form1->GORawButton->geometry(), QRect(72, 80, 105, 25));
  EXPECT_EQ(Form1->ExitButton->geometry(), QRect(176, 160, 75, 25));
  EXPECT_EQ(Kept(), "ja");
  QTest::mouseClick(Form1->GORawButton, Qt::LeftButton);
  EXPECT_EQ(FRdRawDt->windowTitle(), "変数値の設定");
  EXPECT_TRUE(HasEntry(*FRdRawDt, "データファイルを開く..."));
}

} // namespace
} // namespace alphacalc
