#include <algorithm>
#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "covariance/frdcov.h"
#include "datafiles/import_formats.h"
#include "items/item_inputs.h"
#include "items/item_report.h"
#include "items/note_words.h"
#include "items/window/item_window.h"
#include "platform/application.h"
#include "scales/scale_analysis.h"
#include "scales/scale_keys.h"
#include "scales/scale_report.h"
#include "scales/window/scale_editor.h"
#include "scales/window/scales_window.h"
#include "shell/form1.h"
#include "stats/arithmetic_fault.h"
#include "support/drawn_text.h"
#include "support/files.h"
#include "support/program_windows.h"
#include "support/qt_printers.h"
#include "support/screenshots.h"
#include "textio/errors.h"
#include "worksheet/csv.h"
#include "worksheet/text_import.h"
#include "worksheet/window/frdrawdt.h"

// The program speaks Japanese, the source language of its translations: with no translator at all,
// and with the Japanese language chosen (Qt's qtbase_ja, nothing of the program's), every window
// and every output is the same bytes. Another language's translation changes the words.
namespace alphacalc {
namespace {

using testing_window::kUtf8Settings;

// The error box's text of what action throws.
QString ErrorBoxTextOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return ErrorBoxText(error);
  }
  return QStringLiteral("(no error)");
}

// The first line of what alphacalc-cli says to arguments it refuses (the usage below it).
QString CliFirstLine(const QStringList& arguments) {
  QString message;
  RunCli(arguments, kUtf8Settings, &message);
  return message.section(QLatin1Char('\n'), 0, 0);
}

QString DataFile(const char* name) {
  return testing_files::FixtureOf(QStringLiteral("datafiles"), QString::fromUtf8(name));
}

QString WorksheetFile(const char* name) {
  return testing_files::FixtureOf(QStringLiteral("worksheet"), QString::fromUtf8(name));
}

QString TextImportError(const QString& path) {
  return ErrorBoxTextOf([&] {
    Worksheet sheet;
    ImportTextFile(sheet, path, kUtf8Settings);
  });
}

// Messages of the data files, of the worksheet's imports and export, of the text files and of the
// command line, each with its words in English (translations/alphacalc_en.ts's) and, where the
// message names a file, the file's path put in (the error box adds its full stop after a character
// above ".", so not after a closing parenthesis).
struct MessageCase {
  const char* what;
  std::function<QString()> message;
  QString english;
};

std::vector<MessageCase> MessageCases() {
  const QString noFile = DataFile("no_such_file.csv");
  const QString zip = DataFile("truncated_survey.xlsx");
  const QString csv = DataFile("survey.csv");
  const QString labels = WorksheetFile("text_count_beyond_labels.txt");
  const QString comment = WorksheetFile("text_comment_not_closed.txt");
  return {
      {"a missing file", [=] { return ErrorBoxTextOf([&] { ImportDataFile(noFile, kUtf8Settings); }); },
       QStringLiteral("File not found.")},
      {"a workbook that is no zip archive",
       [=] { return ErrorBoxTextOf([&] { ImportDataFile(zip, kUtf8Settings); }); },
       QStringLiteral("Cannot read the file %1: Not a ZIP file, or it ends early.").arg(zip)},
      {"a sheet that is not there",
       [=] { return ErrorBoxTextOf([&] { ImportDataFile(DataFile("survey.ods"), kUtf8Settings, "なし"); }); },
       QStringLiteral("Cannot read the file %1: There is no sheet “なし”.").arg(DataFile("survey.ods"))},
      {"a sheet of a file without sheets",
       [=] { return ErrorBoxTextOf([&] { ImportDataFile(csv, kUtf8Settings, "回答"); }); },
       QStringLiteral("The file %1 has no sheets (a sheet can be chosen in .xlsx and .ods files)").arg(csv)},
      {"a text file of fewer labels than variables", [=] { return TextImportError(labels); },
       QStringLiteral("2147483646 variables, but only 2 lines of variable labels.")},
      {"a comment the text file does not close", [=] { return TextImportError(comment); },
       QStringLiteral("The file ends before a line beginning with “*/” closes the comment.")},
      {"a cell the CSV export refuses",
       [] {
         return ErrorBoxTextOf([] {
           Worksheet sheet;
           sheet.Initialise();
           sheet.SetCell(1, 1, QStringLiteral("a"));
           sheet.SetCell(1, 2, QStringLiteral("1\x1A"));
           ExportCsvFile(sheet, QDir::temp().filePath(QStringLiteral("alphacalc_refused.csv")),
                         kUtf8Settings);
         });
       },
       QStringLiteral("Observation 1, variable 1 holds the character 0x1A (Ctrl+Z): a CSV file would end "
                      "at it, so it is not saved.")},
      {"an unknown option",
       [] {
         return CliFirstLine({"raw", "in.csv", "out.txt", "--verbose"});
       },
       QStringLiteral("unknown option: --verbose")},
      {"a value an option does not take",
       [] {
         return CliFirstLine({"items", "in.csv", "out.txt", "--format", "xml"});
       },
       QStringLiteral("--format needs one of its values")},
      {"an option without its value",
       [] {
         return CliFirstLine({"items", "in.csv", "out.txt", "--sheet"});
       },
       QStringLiteral("--sheet needs a value")},
      {"an option of data files with a matrix",
       [] {
         return CliFirstLine({"items", "in.txt", "out.txt", "--matrix", "--range", "1,5"});
       },
       QStringLiteral("--range needs a data file, not --matrix")},
      {"options that go together",
       [] {
         return CliFirstLine({"items", "in.csv", "out.txt", "--seed", "1"});
       },
       QStringLiteral("--bootstrap and --seed go together")},
  };
}

QStringList Messages() {
  QStringList messages;
  for (const MessageCase& c : MessageCases())
    messages << c.message();
  return messages;
}

// The outputs of the item analysis and the scales, text and JSON, and what the launcher, the
// worksheet window and the covariance window draw, made afresh in the language in effect. The
// inputs give notes (an interval's limit beyond 0 to 1, an item without variance, a scale of two
// items without omega), so that their words are among the bytes.
QStringList Outputs(Application& application, const QString& name) {
  QStringList outputs = Messages();
  const ItemAnalysis items = testing_window::FixtureItemAnalysis();
  outputs << ItemAnalysisLines(items, ItemsFormat::Text, kUtf8Settings)
          << ItemAnalysisLines(items, ItemsFormat::Json, kUtf8Settings);
  const ScalesAnalysis scales = testing_window::FixtureScalesAnalysis();
  outputs << ScalesAnalysisLines(scales, ItemsFormat::Text, kUtf8Settings)
          << ScalesAnalysisLines(scales, ItemsFormat::Json, kUtf8Settings);

  const testing_window::MainForms forms(application);
  TFRdRawDt* const worksheet = forms.worksheet;
  outputs << testing_window::DrawnTexts(*forms.launcher, name + QStringLiteral("_launcher"))
          << testing_window::DrawnTexts(*forms.covariance, name + QStringLiteral("_covariance"))
          << testing_window::DrawnTexts(*worksheet, name + QStringLiteral("_worksheet"));

  // The item analysis window on each of its tabs (the chart's axes and legend among them), the
  // scales' window and their editor, over the analyses above.
  {
    ItemAnalysisWindow itemWindow(items, kUtf8Settings);
    itemWindow.show();
    for (int tab = 0; tab < itemWindow.Tabs->count(); ++tab) {
      itemWindow.Tabs->setCurrentIndex(tab);
      outputs << testing_window::DrawnTexts(itemWindow, name + QStringLiteral("_items_%1").arg(tab));
    }
  }
  {
    // The scales' window reads its items' columns from the worksheet it was analysed from.
    worksheet->StringGrid1->Replace(
        [&] { ImportCsvFile(worksheet->Sheet(), testing_window::FixtureScalesData(), kUtf8Settings); });
    ScalesWindow scalesWindow(scales, kUtf8Settings, *worksheet);
    scalesWindow.show();
    outputs << testing_window::DrawnTexts(scalesWindow, name + QStringLiteral("_scales"));
    ScaleEditor editor(*worksheet);
    editor.show();
    outputs << testing_window::DrawnTexts(editor, name + QStringLiteral("_scale_editor"));
  }
  forms.Hide();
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
  // Among them the item analysis window's, its chart's and the scales windows' own words.
  EXPECT_TRUE(untranslated.contains("項目分析"));
  EXPECT_TRUE(untranslated.contains("分析の設定"));
  EXPECT_TRUE(untranslated.contains("項目を削除したときのα係数"));
  EXPECT_TRUE(untranslated.contains("尺度ごとの分析"));
  EXPECT_TRUE(untranslated.contains("尺度を追加"));
  // And the messages of the files and the command line, the described ones among them.
  EXPECT_TRUE(untranslated.contains("ファイルが見つかりません."));
  EXPECT_TRUE(untranslated.contains(
      QStringLiteral("ファイル %1 を読み込めません: ZIP 形式のファイルではないか、途中で終わっています.")
          .arg(DataFile("truncated_survey.xlsx"))));
  EXPECT_TRUE(untranslated.contains("変数の数 2147483646 に対して、変数ラベルの行が 2 行しかありません."));
  EXPECT_TRUE(untranslated.contains("--format の値が正しくありません"));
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
    EXPECT_EQ(worksheet.windowTitle(), "Raw data");
    EXPECT_EQ(worksheet.CalcButton->text(), "Calculate");
  }

  // The words of a code are chosen when it is shown, so they follow the language too.
  EXPECT_EQ(NoteWords(Note{NoteCode::OmegaHeywood}), "ω: improper solution (Heywood case)");
  EXPECT_EQ(ErrorBoxText(ArithmeticFault(ArithmeticFault::Kind::DivisionByZero)),
            "Floating-point division by zero.");

  // The messages of the files and the command line.
  for (const MessageCase& c : MessageCases())
    EXPECT_EQ(c.message(), c.english) << c.what;

  // A language the program has no translation for leaves it in Japanese.
  EXPECT_FALSE(application.SetLanguage(QStringLiteral("xx")));
  TForm1 launcher;
  EXPECT_EQ(launcher.GOCorButton->text(), "計算（共分散行列）");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "はい(&Y)");
}

} // namespace
} // namespace alphacalc
