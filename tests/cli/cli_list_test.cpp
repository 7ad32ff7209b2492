#include "cli/cli.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"
#include "textio/code_page.h"

namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::Write;

// A field of 15 characters, the text at its right.
std::string Field(const std::string& text) {
  return std::string(text.size() < 15 ? 15 - text.size() : 0, ' ') + text;
}

class CliListTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
  }
  void TearDown() override { QDir::setCurrent(m_previous); }

  QTemporaryDir m_dir;
  QString m_previous;
};

TEST_F(CliListTest, ListsTheWorksheetOfACsvFileAsTheWindowDoes) {
  Write("six.csv", "Q1,Q2,Q3,Q4,Q5,Q6\r\n3,4,2.5,5,1,4\r\n5, ,3,4,2,1.25\r\n");
  QString message;
  ASSERT_EQ(RunCli({"list", "six.csv", "listing.txt", "--encoding", "CP932"}, TextSettings(), &message), 0)
      << message.toStdString();
  EXPECT_EQ(message, "");
  EXPECT_EQ(Content("listing.txt"),
            Content(testing_files::FixtureOf("worksheet", "listing_six_variables.txt")));
}

TEST_F(CliListTest, ListsTheImportedTextFileInTheRenderingsOfTheDecimalSeparator) {
  Write("items.txt", "/* three items\r\n*/\r\n3\r\nQ1 satisfaction\r\nQ2 effort\r\nQ3 interest\r\n"
                     "1 4 5 3\r\n2 2 3.5 1e1\r\n-1\r\n");
  for (const char* separator : {".", ","}) {
    QString message;
    ASSERT_EQ(RunCli({"list", "items.txt", "listing.txt", "--decimal", separator, "--encoding", "CP932"},
                     TextSettings(), &message),
              0)
        << message.toStdString();
    const std::string expected = "\r\n\r\nData =\r\n\r\n"
                                 "      Q1 satisfaction" +
                                 Field("Q2 effort") + Field("Q3 interest") + "\r\n" + "    1 " + Field("4") +
                                 Field("5") + Field("3") + "\r\n" + "    2 " + Field("2") +
                                 Field(std::string("3") + separator + "5") + Field("10") + "\r\n";
    EXPECT_EQ(Content("listing.txt"), expected) << separator;
  }
}

TEST_F(CliListTest, FullWidthLabelInEitherCodePage) {
  const QString csv = QStringLiteral("項目Ａ,Q2\r\n1,2\r\n");
  const QString listing = CodePage::Cp932().Decode(
      Content(testing_files::FixtureOf("worksheet", "listing_full_width_label.cp932")));
  for (const char* encoding : {"CP932", "UTF-8"}) {
    const CodePage page = CodePage::Named(encoding);
    Write("label.csv", page.Encode(csv));
    QString message;
    ASSERT_EQ(RunCli({"list", "label.csv", "listing.txt", "--encoding", encoding}, TextSettings(), &message),
              0)
        << message.toStdString();
    EXPECT_EQ(Content("listing.txt"), page.Encode(listing)) << encoding;
  }
}

TEST_F(CliListTest, FailuresGiveStatusOneAndNoListing) {
  Write("one.csv", "a\r\n1\r\n");
  const struct {
    QStringList arguments;
    QString message;
  } cases[] = {
      {{"list", "missing.csv", "listing.txt"}, "ファイルが見つかりません."},
      {{"list", "one.csv", "no_dir/listing.txt"},
       "不正なファイル名 - " + QDir::current().filePath("no_dir/listing.txt") + "."},
  };
  for (const auto& c : cases) {
    QString message;
    EXPECT_EQ(RunCli(c.arguments, TextSettings(), &message), 1) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(message, c.message);
  }
  EXPECT_EQ(QDir::current().entryList(QDir::Files), QStringList({"one.csv"}));
}

TEST_F(CliListTest, UsageNamesTheListCommand) {
  QString message;
  EXPECT_EQ(RunCli({"list", "one.csv"}, TextSettings(), &message), 2);
  EXPECT_TRUE(message.contains("list INPUT LISTING   data file → worksheet → data listing"))
      << message.toStdString();
}

TEST_F(CliListTest, ProgramWritesTheListing) {
  Write("six.csv", "Q1,Q2,Q3,Q4,Q5,Q6\r\n3,4,2.5,5,1,4\r\n5, ,3,4,2,1.25\r\n");
  QProcess process;
  process.start(ALPHACALC_CLI, {"list", "six.csv", "listing.txt"});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_EQ(Content("listing.txt"),
            Content(testing_files::FixtureOf("worksheet", "listing_six_variables.txt")));
}

} // namespace
} // namespace alphacalc
