#include "cli/cli.h"

#include <array>
#include <random>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"
#include "support/started_threads.h"

namespace alphacalc {
namespace {

using testing_files::Content;

class CliThreadsTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
  }
  void TearDown() override { QDir::setCurrent(m_previous); }

  static int Run(const QStringList& arguments, QString* message) {
    return RunCli(arguments + QStringList{"--encoding", "UTF-8", "--decimal", "."}, TextSettings(), message);
  }

  // The bytes of a command's output with --threads 1 and with --threads 4, which must be the same;
  // returns the threads each run started, most at once.
  static std::array<int, 2> ExpectTheSameBytes(const QStringList& command) {
    std::string outputs[2];
    std::array<int, 2> started{};
    for (int run = 0; run < 2; ++run) {
      const int threads = run == 0 ? 1 : 4;
      QStringList arguments = command;
      arguments[2] = QStringLiteral("out%1").arg(threads);
      arguments << "--threads" << QString::number(threads);
      QString message;
      int status = -1;
      started[run] = testing_threads::MostThreadsStartedBy([&] { status = Run(arguments, &message); });
      EXPECT_EQ(status, 0) << message.toStdString();
      outputs[run] = Content(arguments[2]);
    }
    EXPECT_FALSE(outputs[0].empty());
    // Compared whole, not shown: a listing of the differences of two large outputs would not fit in
    // memory.
    EXPECT_TRUE(outputs[0] == outputs[1]) << command.join(' ').toStdString();
    return started;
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

// A workbook's rows are parsed on the threads given (in pieces, beside the reading of the sheet's
// XML), one thread reading them alone; the worksheet is the same.
TEST_F(CliThreadsTest, AWorkbookImportsOnTheThreadsGivenToTheSameWorksheet) {
  WriteSurvey("survey.csv");
  QString message;
  ASSERT_EQ(Run({"xlsx", "survey.csv", "survey.xlsx", "--threads", "1"}, &message), 0)
      << message.toStdString();
  const std::array<int, 2> started = ExpectTheSameBytes({"csv", "survey.xlsx", ""});
  EXPECT_EQ(started[0], 0) << "one thread reads the workbook alone";
  EXPECT_GE(started[1], 2) << "the rows' parsers beside the reading";
  ASSERT_EQ(Run({"csv", "survey.csv", "direct", "--threads", "1"}, &message), 0) << message.toStdString();
  EXPECT_TRUE(Content("out1") == Content("direct")) << "the workbook holds the survey's cells";
}

TEST_F(CliThreadsTest, RawGivesTheSameReportOnOneThreadAndOnFour) {
  WriteSurvey("survey.csv");
  ExpectTheSameBytes({"raw", "survey.csv", ""});
}

TEST_F(CliThreadsTest, ItemsGiveTheSameBytesOnOneThreadAndOnFour) {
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
  }
  EXPECT_EQ(
      Run({"scales", "bfi_E.csv", "out", "--scale", "E: E1 E2 E3", "--missing", "listwise", "--threads", "1"},
          &message),
      0)
      << message.toStdString();
  EXPECT_EQ(Run({"cov", "items3.txt", "out", "--threads", "2"}, &message), 2);
  EXPECT_EQ(Run({"raw", "bfi_E.csv", "out", "--threads", "0"}, &message), 2);
}

} // namespace
} // namespace alphacalc
