/*
 * Checks the covariance command by calling RunCli inside the test process and comparing the
 * returned status, the message and the bytes of the report. The fixture moves the process into a
 * fresh temporary directory, so bare file names in the arguments resolve there. One test starts
 * the real executable instead, to see its exit code and its two output streams.
 */
#include "cli/cli.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"

namespace alphacalc {
namespace {

using testing_files::Content;

// The current directory belongs to the whole process, so TearDown puts the old one back before
// m_dir is destroyed and its directory removed.
class CliTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    QFile::copy(testing_files::FixtureOf("covariance", "items3.txt"), "items3.txt");
  }
  void TearDown() override { QDir::setCurrent(m_previous); }

  QTemporaryDir m_dir;
  QString m_previous;
};

TEST_F(CliTest, CovWritesTheWindowsReportWithTheAbsoluteInputPath) {
  for (const char* encoding : {"CP932", "UTF-8"}) {
    QString message;
    ASSERT_EQ(RunCli({"cov", "items3.txt", "report.txt", "--encoding", encoding}, TextSettings(), &message),
              0)
        << encoding;
    EXPECT_EQ(message, "");
    const std::string expected = QString(encoding) == "CP932" ? "items3_report.cp932" : "items3_report.utf8";
    // The stored report holds @INPUT@ where the path goes, since the temporary directory differs
    // from run to run. The command got a relative name, yet the report must show the absolute one.
    EXPECT_EQ(Content("report.txt"),
              testing_files::Replace(
                  Content(testing_files::FixtureOf("covariance", QString::fromStdString(expected))),
                  "@INPUT@", QFileInfo("items3.txt").absoluteFilePath().toStdString()));
  }
}

TEST_F(CliTest, FailureGivesStatusOneAndTheErrorBoxText) {
  QString message;
  EXPECT_EQ(RunCli({"cov", "missing.txt", "report.txt"}, TextSettings(), &message), 1);
  EXPECT_EQ(message, "ファイルが見つかりません.");
  EXPECT_EQ(RunCli({"cov", "items3.txt", "items3.txt"}, TextSettings(), &message), 1);
  EXPECT_EQ(message, "I/O エラー (32)");
}

TEST_F(CliTest, UsageErrorsGiveStatusTwoAndTheUsage) {
  const QStringList bad[] = {
      {},
      {"cov", "items3.txt"},
      {"cov", "items3.txt", "a", "b"},
      {"nope", "items3.txt", "report.txt"},
      {"cov", "items3.txt", "report.txt", "--encoding"},
      {"cov", "items3.txt", "report.txt", "--encoding", "NO-SUCH"},
      {"cov", "items3.txt", "report.txt", "--decimal", ",,"},
      {"cov", "items3.txt", "report.txt", "--verbose"},
  };
  for (const QStringList& arguments : bad) {
    QString message;
    EXPECT_EQ(RunCli(arguments, TextSettings(), &message), 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(message.contains("usage: alphacalc-cli")) << arguments.join(' ').toStdString();
  }
  // Several entries name report.txt as the output, so a usage error must be found before the
  // output file is created.
  EXPECT_FALSE(QFileInfo::exists("report.txt"));
}

TEST_F(CliTest, ProgramWritesTheMessageOnStandardError) {
  QProcess process;
  process.setProcessEnvironment([] {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    return env;
  }());
  process.start(ALPHACALC_CLI, {"cov", "missing.txt", "report.txt"});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), "ファイルが見つかりません.\n");
  EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

} // namespace
} // namespace alphacalc
