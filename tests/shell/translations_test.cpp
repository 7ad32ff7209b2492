#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

#include "covariance/frdcov.h"
#include "items/item_inputs.h"
#include "items/item_report.h"
#include "items/note_words.h"
#include "platform/application.h"
#include "scales/scale_analysis.h"
#include "scales/scale_keys.h"
#include "scales/scale_report.h"
#include "shell/form1.h"
#include "stats/arithmetic_fault.h"
#include "support/drawn_text.h"
#include "support/qt_printers.h"
#include "support/screenshots.h"
#include "textio/errors.h"
#include "worksheet/csv.h"
#include "worksheet/window/frdrawdt.h"

// The program speaks Japanese, the source language of its translations: with no translator at all,
// and with the Japanese language chosen (Qt's qtbase_ja, nothing of the program's), every window
// and every output is the same bytes. Another language's translation changes the words.
namespace alphacalc {
namespace {

const TextSettings kSettings{CodePage::Utf8(), QLatin1Char('.')};

Worksheet Imported(const QString& path) {
  Worksheet sheet;
  ImportCsvFile(sheet, path, kSettings);
  return sheet;
}

// What a window draws (each text its style is asked to draw, its own widgets' included) after its
// title, as it is drawn the first time (the window shown and activated).
QStringList DrawnTexts(QWidget& window, const QString& name) {
  testing_paint::TextRecordingStyle style;
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.prepend(&window);
  for (QWidget* widget : widgets)
    widget->setStyle(&style);
  testing_window::KeepScreenshot(window, name);
  for (QWidget* widget : widgets)
    widget->setStyle(nullptr);
  QStringList texts{window.windowTitle()};
  for (const testing_paint::DrawnText& drawn : style.drawn)
    texts << drawn.text;
  return texts;
}

// The outputs of the item analysis and the scales, text and JSON, and what the launcher, the
// worksheet window and the covariance window draw, made afresh in the language in effect. The
// inputs give notes (an interval's limit beyond 0 to 1, an item without variance, a scale of two
// items without omega), so that their words are among the bytes.
QStringList Outputs(Application& application, const QString& name) {
  QStringList outputs;
  const ItemAnalysis items =
      AnalyseWorksheet(Imported(ALPHACALC_TESTS_ROOT "/items/fixtures/worked_example.csv"),
                       MissingData::Error, 0.95L, kSettings);
  outputs << ItemAnalysisLines(items, ItemsFormat::Text, kSettings)
          << ItemAnalysisLines(items, ItemsFormat::Json, kSettings);
  const ScalesAnalysis scales =
      AnalyseScales(Imported(ALPHACALC_TESTS_ROOT "/scales/fixtures/mixed_range.csv"),
                    ParseKeys(QStringLiteral("wide: X1 -X2 X3 X4\nflat: Y1 Z\n")), MissingData::Error,
                    ScoreKind::Mean, 0.95L, kSettings);
  outputs << ScalesAnalysisLines(scales, ItemsFormat::Text, kSettings)
          << ScalesAnalysisLines(scales, ItemsFormat::Json, kSettings);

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
  outputs << DrawnTexts(*launcher, name + QStringLiteral("_launcher"))
          << DrawnTexts(*covariance, name + QStringLiteral("_covariance"))
          << DrawnTexts(*worksheet, name + QStringLiteral("_worksheet"));
  for (TForm* form : std::initializer_list<TForm*>{worksheet, covariance, launcher})
    form->hide();
  return outputs;
}

// The first text that differs, rather than both lists whole.
void ExpectSameTexts(const QStringList& texts, const QStringList& expected, const char* when) {
  EXPECT_EQ(texts.size(), expected.size()) << when;
  for (qsizetype i = 0; i < std::min(texts.size(), expected.size()); ++i) {
    if (texts[i] != expected[i]) {
      ADD_FAILURE() << when << ", text " << i << ": " << texts[i].toStdString() << " instead of "
                    << expected[i].toStdString();
      return;
    }
  }
}

TEST(Translations, TheOutputsAreTheSameBytesWithNoTranslatorAndInJapanese) {
  Application application;
  // Qt's own words show that a translator is in effect in Japanese and none without one.
  const auto qtYes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
  EXPECT_EQ(qtYes(), "はい(&Y)") << "Japanese, the default, loads qtbase_ja";

  ASSERT_TRUE(application.SetLanguage(QString()));
  EXPECT_EQ(qtYes(), "&Yes");
  const QStringList untranslated = Outputs(application, QStringLiteral("translations_none"));

  ASSERT_TRUE(application.SetLanguage(QStringLiteral("ja")));
  EXPECT_EQ(qtYes(), "はい(&Y)");
  const QStringList japanese = Outputs(application, QStringLiteral("translations_ja"));

  // Back from English: the English translator is gone again.
  ASSERT_TRUE(application.SetLanguage(QStringLiteral("en")));
  ASSERT_TRUE(application.SetLanguage(QStringLiteral("ja")));
  const QStringList again = Outputs(application, QStringLiteral("translations_ja_again"));

  ASSERT_GT(untranslated.size(), 20);
  ExpectSameTexts(japanese, untranslated, "in Japanese");
  ExpectSameTexts(again, untranslated, "in Japanese after English");
  // The words checked are the program's own: the launcher's buttons and a note are among them.
  EXPECT_TRUE(untranslated.contains("計算（共分散行列）"));
  EXPECT_TRUE(untranslated.contains("変数値の設定"));
  EXPECT_FALSE(untranslated.filter("は信頼性係数の範囲 (0 ～ 1) の外にあります").isEmpty());
}

// The English translation is built into the program and changes the launcher's and the worksheet
// window's buttons, a note's and an error's words (the English words are
// translations/alphacalc_en.ts's).
TEST(Translations, EnglishChangesTheWindowsWordsAndJapaneseBringsThemBack) {
  Application application;
  ASSERT_TRUE(application.SetLanguage(QStringLiteral("en")));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
  {
    TForm1 launcher;
    EXPECT_EQ(launcher.GOCorButton->text(), "Calculate (covariance matrix)");
    EXPECT_EQ(launcher.GORawButton->text(), "Calculate (raw data)");
    EXPECT_EQ(launcher.ExitButton->text(), "Exit");
    testing_window::KeepScreenshot(launcher, QStringLiteral("translations_en_launcher"));
  }
  {
    TFRdRawDt worksheet;
    EXPECT_EQ(worksheet.windowTitle(), "Variable values");
    EXPECT_EQ(worksheet.CalcButton->text(), "Calculate");
  }

  // The words of a code are chosen when it is shown, so they follow the language too.
  EXPECT_EQ(NoteWords(Note{NoteCode::OmegaHeywood}), "ω: improper solution (Heywood case)");
  EXPECT_EQ(ErrorBoxText(ArithmeticFault(ArithmeticFault::Kind::DivisionByZero)),
            "Floating-point division by zero.");

  // A language the program has no translation for leaves it in Japanese.
  EXPECT_FALSE(application.SetLanguage(QStringLiteral("xx")));
  TForm1 launcher;
  EXPECT_EQ(launcher.GOCorButton->text(), "計算（共分散行列）");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "はい(&Y)");
}

} // namespace
} // namespace alphacalc
