#include "cli/cli.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"

// --lang: Japanese, the default, leaves every output as it is without the option; English changes
// the outputs that are the program's own, and leaves the described reports in their Japanese.
namespace alphacalc {
namespace {

using testing_files::Content;

TEST(CliLanguage, JapaneseIsEveryOutputAsWithoutTheOptionAndEnglishOnlyTheProgramsOwn) {
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  QFile::copy(testing_files::FixtureOf("items", "worked_example.csv"), "items.csv");
  QFile::copy(testing_files::FixtureOf("covariance", "items3.txt"), "matrix.txt");
  QFile::copy(testing_files::FixtureOf("worksheet", "csv_calculation_example.csv"), "raw.csv");
  QFile::copy(testing_files::FixtureOf("scales", "bfi.csv"), "bfi.csv");
  QFile::copy(testing_files::FixtureOf("scales", "bfi.keys"), "bfi.keys");

  const struct {
    QStringList arguments;
    // Whether the output is the same bytes in English: the covariance and calculation reports
    // and the listing are the described system's files, and a program reads the JSON's names.
    bool sameInEnglish;
    // A text of the English output where it differs (nullptr: not compared; the JSON's names are
    // the same, its notes in the language; so are CSV's).
    const char* english;
  } cases[] = {
      {{"cov", "matrix.txt"}, true, nullptr},
      {{"raw", "raw.csv"}, true, nullptr},
      {{"list", "raw.csv"}, true, nullptr},
      {{"items", "items.csv", "--format", "json"}, false, nullptr},
      {{"items", "items.csv"}, false, "Cronbach's α"},
      {{"items", "items.csv", "--format", "csv"}, false, nullptr},
      {{"items", "matrix.txt", "--matrix"}, false, "Cronbach's α"},
      {{"scales", "bfi.csv", "--keys", "bfi.keys", "--missing", "listwise"}, false, "Cronbach's α"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.arguments.join(QLatin1Char(' ')).toStdString());
    std::string outputs[3];
    const QStringList languages[] = {{}, {"--lang", "ja"}, {"--lang", "en"}};
    for (int i = 0; i < 3; ++i) {
      QString message;
      ASSERT_EQ(
          RunCli(each.arguments + QStringList{"out"} + languages[i] + QStringList{"--encoding", "UTF-8"},
                 TextSettings(), &message),
          0)
          << message.toStdString();
      outputs[i] = Content(QStringLiteral("out"));
    }
    EXPECT_EQ(outputs[1], outputs[0]);
    if (each.sameInEnglish) {
      EXPECT_EQ(outputs[2], outputs[0]);
    } else if (each.english != nullptr) {
      EXPECT_NE(outputs[2].find(each.english), std::string::npos) << outputs[2];
      EXPECT_EQ(outputs[0].find(each.english), std::string::npos);
    }
  }
  QDir::setCurrent(previous);
}

// A column title as wide as its field ("Std. α if del.", where α takes two columns) stays a blank
// apart from the title before it.
TEST(CliLanguage, EnglishColumnTitlesThatFillTheirFieldStayApart) {
  QTemporaryDir dir;
  const QString items = dir.filePath("items.csv"), out = dir.filePath("out");
  QFile::copy(testing_files::FixtureOf("items", "worked_example.csv"), items);
  QString message;
  ASSERT_EQ(RunCli({"items", items, out, "--lang", "en", "--encoding", "UTF-8"}, TextSettings(), &message), 0)
      << message.toStdString();
  const std::string report = Content(out);
  EXPECT_NE(report.find("Corrected r  α if deleted Std. α if del."), std::string::npos) << report;
}

} // namespace
} // namespace alphacalc
