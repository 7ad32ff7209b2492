#include "cli/cli.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"

namespace alphacalc {
namespace {

using testing_files::Content;

class ItemsCliTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    QFile::copy(testing_files::Fixture("worked_example.csv"), "worked_example.csv");
    QFile::copy(testing_files::Fixture("listwise.csv"), "listwise.csv");
    QFile::copy(testing_files::FixtureOf("worksheet", "text_worked_example.txt"), "text_worked_example.txt");
    QFile::copy(testing_files::FixtureOf("covariance", "items3.txt"), "items3.txt");
  }
  void TearDown() override { QDir::setCurrent(m_previous); }

  static int Run(const QStringList& arguments, QString* message) {
    return RunCli(arguments + QStringList{"--encoding", "CP932", "--decimal", "."}, TextSettings(), message);
  }

  QTemporaryDir m_dir;
  QString m_previous;
};

TEST_F(ItemsCliTest, WritesEachFormatFromEitherKindOfDataFileAndFromAMatrixFile) {
  const struct {
    QStringList arguments;
    std::string contains;
  } cases[] = {
      {{"items", "worked_example.csv", "out.txt"},
       CodePage::Cp932().Encode(u"クロンバックのα係数 =  0.21429\r\n")},
      {{"items", "worked_example.csv", "out.txt", "--format", "csv"},
       "label,mean,sd,r,r_drop,alpha_if_deleted,std_alpha_if_deleted,omega_if_deleted,lambda2_if_deleted,"
       "lambda6_if_deleted,glb_if_deleted,pc1_loading,reversed\r\nQ1,3.5,"},
      {{"items", "text_worked_example.txt", "out.txt", "--format", "json"},
       "\"label\": \"Q1 satisfaction\", \"mean\": 3.5,"},
      {{"items", "listwise.csv", "out.txt", "--format", "json", "--missing", "listwise", "--level", "0.9"},
       "{\"items\": 4, \"observations\": 8, \"dropped\": 3, "},
      {{"items", "items3.txt", "out.txt", "--matrix", "--format", "json", "--observations", "10"},
       "\"alpha_ci\": {\"level\": 0.95, \"lower\": -0.40087988801547"},
      {{"items", "items3.txt", "out.txt", "--matrix", "--format", "json"}, "\"observations\": null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QFile::remove("out.txt");
    QString message;
    ASSERT_EQ(Run(c.arguments, &message), 0) << message.toStdString();
    EXPECT_EQ(message, "");
    EXPECT_NE(Content("out.txt").find(c.contains), std::string::npos) << Content("out.txt");
  }
}

TEST_F(ItemsCliTest, FailuresAndUsageErrorsAsTheOtherCommands) {
  const struct {
    QStringList arguments;
    int status;
    const char* message; // its beginning
  } cases[] = {
      // listwise.csv's second observation leaves I2 empty.
      {{"items", "listwise.csv", "out.txt"}, 1, "観測 2 の変数「I2」(第 2 変数) のセルが空です"},
      {{"items", "missing.csv", "out.txt"}, 1, "ファイルが見つかりません."},
      {{"items", "worked_example.csv", "out.txt", "--format", "xml"}, 2, "--format の値が正しくありません"},
      {{"items", "worked_example.csv", "out.txt", "--level", "95"}, 2, "--level の値が正しくありません"},
      {{"items", "items3.txt", "out.txt", "--matrix", "--observations", "0"}, 2, "--observations の値が"},
      {{"raw", "worked_example.csv", "out.txt", "--matrix"}, 2, "usage: "},
      // The declared range: two numbers, the first not above the second, for a data file.
      {{"items", "worked_example.csv", "out.txt", "--range", "5,1"}, 2, "--range の値が正しくありません"},
      {{"items", "worked_example.csv", "out.txt", "--range", "5"}, 2, "--range の値が正しくありません"},
      {{"items", "worked_example.csv", "out.txt", "--range", "1,x"}, 2, "--range の値が正しくありません"},
      {{"items", "worked_example.csv", "out.txt", "--range", "1,2,3"}, 2, "--range の値が正しくありません"},
      {{"items", "worked_example.csv", "out.txt", "--range", ",5"}, 2, "--range の値が正しくありません"},
      {{"items", "worked_example.csv", "out.txt", "--out-of-range", "missing"},
       2,
       "--out-of-range は --range と一緒に"},
      {{"items", "worked_example.csv", "out.txt", "--range", "1,5", "--out-of-range", "drop"},
       2,
       "--out-of-range の値が正しくありません"},
      {{"items", "items3.txt", "out.txt", "--matrix", "--range", "1,5"},
       2,
       "--range は --matrix ではなくデータファイルに"},
      {{"raw", "worked_example.csv", "out.txt", "--range", "1,5"}, 2, "usage: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QString message;
    EXPECT_EQ(Run(c.arguments, &message), c.status);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
  }
}

// An empty cell (nothing or blanks) is told as the worksheet window tells it: the first in the
// order of the data among the columns analysed, by its observation, its variable's label and place
// in the worksheet (whatever --columns chooses), without the error box's full stop.
TEST_F(ItemsCliTest, AnEmptyCellIsNamedAsTheWindowNamesIt) {
  QFile blank("blank.csv");
  ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
  blank.write("A,B\n,\n , \n");
  blank.close();
  const struct {
    QStringList arguments;
    int status;
    const char* message;
  } cases[] = {
      {{"items", "listwise.csv", "out.txt"}, 1, "観測 2 の変数「I2」(第 2 変数) のセルが空です"},
      {{"items", "listwise.csv", "out.txt", "--columns", "I3,I2"},
       1,
       "観測 2 の変数「I2」(第 2 変数) のセルが空です"},
      // Observation 5 holds two blanks as I3, observation 8 nothing at all: its first cell in the
      // order analysed is named.
      {{"items", "listwise.csv", "out.txt", "--columns", "I1,I3"},
       1,
       "観測 5 の変数「I3」(第 3 変数) のセルが空です"},
      {{"items", "listwise.csv", "out.txt", "--columns", "I4r,I1"},
       1,
       "観測 8 の変数「I4r」(第 4 変数) のセルが空です"},
      {{"items", "listwise.csv", "out.txt", "--missing", "listwise"}, 0, ""},
      // Blank cells only: nothing to analyse, listwise or not.
      {{"items", "blank.csv", "out.txt"},
       1,
       "分析する値がありません。ワークシートに値を入力するか、データファイルを開いてください."},
      {{"items", "blank.csv", "out.txt", "--missing", "listwise"},
       1,
       "分析する値がありません。ワークシートに値を入力するか、データファイルを開いてください."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QString message;
    EXPECT_EQ(Run(c.arguments, &message), c.status);
    EXPECT_EQ(message, QString::fromUtf8(c.message));
  }
}

TEST_F(ItemsCliTest, RangeListsTheAnswersOutsideAndTakesThemAsMissingOnRequest) {
  // The worked example's answers lie between 2 and 6 (by hand: Q3's 6 in observation 3, Q1's 2 in
  // observation 1).
  const auto json = [](const QStringList& options) {
    QString message;
    EXPECT_EQ(
        Run(QStringList{"items", "worked_example.csv", "out.json", "--format", "json"} + options, &message),
        0)
        << message.toStdString();
    return QString::fromStdString(Content("out.json"));
  };
  EXPECT_TRUE(json({"--range", "2,6"})
                  .contains(R"("range": [2,6], "out_of_range_as_missing": false, )"
                            R"("out_of_range_count": 0, "out_of_range": [])"));
  EXPECT_TRUE(json({"--range", "2.5, 5"})
                  .contains(R"("out_of_range_count": 2, "out_of_range": [{"item": "Q1", "observation": 1, )"
                            R"("value": 2}, {"item": "Q3", "observation": 3, "value": 6}])"));
  const QString missing = json({"--range", "2.5,5", "--out-of-range", "missing", "--missing", "listwise"});
  EXPECT_TRUE(missing.startsWith(R"({"items": 3, "observations": 2, "dropped": 2, )"))
      << missing.toStdString();
  // Without listwise deletion it is the data error of the first such cell, as for an empty one.
  QString message;
  EXPECT_EQ(Run({"items", "worked_example.csv", "out.json", "--range", "2.5,5", "--out-of-range", "missing"},
                &message),
            1);
  EXPECT_EQ(message, QStringLiteral("データ・エラー ===> 1 番目 - 第 1 変数  ===> 2"));

  // The ends are read as the cells are (extended reals): 0.1 typed is at the end 0.1, not below
  // the double nearest to it.
  testing_files::Write("tenths.csv", "a,b\n0.1,0.9\n0.3,0.2\n0.9,0.1\n");
  QString out;
  ASSERT_EQ(Run({"items", "tenths.csv", "out.json", "--format", "json", "--range", "0.1,0.9"}, &out), 0);
  EXPECT_NE(Content("out.json").find(R"("out_of_range_count": 0,)"), std::string::npos)
      << Content("out.json");
}

TEST_F(ItemsCliTest, DashWritesToStandardOutput) {
  QProcess cli;
  cli.start(QStringLiteral(ALPHACALC_CLI),
            {"items", "worked_example.csv", "-", "--format", "csv", "--encoding", "UTF-8", "--decimal", "."});
  ASSERT_TRUE(cli.waitForFinished(30000));
  EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  const QByteArray out = cli.readAllStandardOutput();
  EXPECT_TRUE(
      out.startsWith("label,mean,sd,r,r_drop,alpha_if_deleted,std_alpha_if_deleted,omega_if_deleted,lambda2_"
                     "if_deleted,lambda6_if_deleted,glb_if_deleted,pc1_loading,reversed\r\nQ1,3.5,"))
      << out.toStdString();
  // The item table (a header and three items), then after a blank line the scale figures.
  EXPECT_TRUE(out.contains("\r\nQ3,") && out.contains("\r\n\r\nfigure,value\r\nitems,3\r\n"))
      << out.toStdString();
  EXPECT_FALSE(QFile::exists("-"));
}

} // namespace
} // namespace alphacalc
