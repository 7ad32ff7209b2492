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
      // The worked example's third observation holds "4,6" in its last field.
      {{"items", "listwise.csv", "out.txt"}, 1, "データ・エラー ===> 2 番目 - 第 2 変数  ===> "},
      {{"items", "missing.csv", "out.txt"}, 1, "ファイルが見つかりません."},
      {{"items", "worked_example.csv", "out.txt", "--format", "xml"}, 2, "--format needs one of its values"},
      {{"items", "worked_example.csv", "out.txt", "--level", "95"}, 2, "--level needs one of its values"},
      {{"items", "items3.txt", "out.txt", "--matrix", "--observations", "0"}, 2, "--observations needs"},
      {{"raw", "worked_example.csv", "out.txt", "--matrix"}, 2, "usage: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QString message;
    EXPECT_EQ(Run(c.arguments, &message), c.status);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
  }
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
  EXPECT_EQ(out.count('\n'), 4);
  EXPECT_FALSE(QFile::exists("-"));
}

} // namespace
} // namespace alphacalc
