#include "base/thread_count.h"
#include "cli/cli.h"

#include <random>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"

namespace alphacalc {
namespace {

using testing_files::Content;

class CliThreadsTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
  }
  void TearDown() override {
    QDir::setCurrent(m_previous);
    SetImportThreads(0);
  }

  static int Run(const QStringList& arguments, QString* message) {
    return RunCli(arguments + QStringList{"--encoding", "UTF-8", "--decimal", "."}, TextSettings(), message);
  }

  // The bytes of a command's output with --threads 1 and with --threads 2, which must be the same.
  static void ExpectTheSameBytes(const QStringList& command) {
    std::string outputs[2];
    for (int threads : {1, 2}) {
      QStringList arguments = command;
      arguments[2] = QStringLiteral("out%1").arg(threads);
      arguments << "--threads" << QString::number(threads);
      QString message;
      ASSERT_EQ(Run(arguments, &message), 0) << message.toStdString();
      EXPECT_EQ(ImportThreads(), threads);
      outputs[threads - 1] = Content(arguments[2]);
    }
    EXPECT_FALSE(outputs[0].empty());
    EXPECT_EQ(outputs[0], outputs[1]) << command.join(' ').toStdString();
  }

  QTemporaryDir m_dir;
  QString m_previous;
};

// 50,000 observations of 20 answers: enough sums of products that the covariances are shared
// among the threads the setting allows.
void WriteSurvey(const QString& path) {
  std::mt19937 random(50000);
  std::string text = "Q1";
  for (int j = 2; j <= 20; ++j)
    text += ",Q" + std::to_string(j);
  text += "\n";
  for (int i = 0; i < 50000; ++i) {
    const int common = static_cast<int>(random() % 3);
    for (int j = 0; j < 20; ++j) {
      text += std::to_string(1 + common + static_cast<int>(random() % 3));
      text += j < 19 ? "," : "\n";
    }
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

TEST_F(CliThreadsTest, RawGivesTheSameReportOnOneThreadAndOnTwo) {
  WriteSurvey("survey.csv");
  ExpectTheSameBytes({"raw", "survey.csv", ""});
}

TEST_F(CliThreadsTest, ItemsGiveTheSameBytesOnOneThreadAndOnTwo) {
  QFile::copy(testing_files::FixtureOf(QStringLiteral("reliability"), QStringLiteral("bfi_E.csv")),
              "bfi_E.csv");
  ExpectTheSameBytes({"items", "bfi_E.csv", "", "--missing", "listwise", "--format", "json"});
  WriteSurvey("survey.csv");
  ExpectTheSameBytes({"items", "survey.csv", "", "--format", "json"});
}

TEST_F(CliThreadsTest, EveryCommandButCovTakesThreads) {
  QFile::copy(testing_files::FixtureOf(QStringLiteral("reliability"), QStringLiteral("bfi_E.csv")),
              "bfi_E.csv");
  QFile::copy(testing_files::FixtureOf(QStringLiteral("covariance"), QStringLiteral("items3.txt")),
              "items3.txt");
  QString message;
  for (const char* command : {"list", "csv", "xlsx"}) {
    EXPECT_EQ(Run({command, "bfi_E.csv", "out", "--threads", "1"}, &message), 0) << command;
    EXPECT_EQ(ImportThreads(), 1) << command;
    SetImportThreads(0);
  }
  EXPECT_EQ(
      Run({"scales", "bfi_E.csv", "out", "--scale", "E: E1 E2 E3", "--missing", "listwise", "--threads", "1"},
          &message),
      0)
      << message.toStdString();
  EXPECT_EQ(ImportThreads(), 1);
  EXPECT_EQ(Run({"cov", "items3.txt", "out", "--threads", "2"}, &message), 2);
  EXPECT_EQ(Run({"raw", "bfi_E.csv", "out", "--threads", "0"}, &message), 2);
}

} // namespace
} // namespace alphacalc
