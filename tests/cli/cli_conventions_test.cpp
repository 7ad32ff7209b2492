// The conventions of a command-line program, run as a process: --help, -h and --version on
// standard output, "-" as the output for every command, and the messages left on standard error.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"

namespace alphacalc {
namespace {

struct Outcome {
  int status = -1;
  QByteArray out;
  QByteArray err;
};

class CliConventionsTest : public testing::Test {
 protected:
  Outcome Run(const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(env);
    process.start(ALPHACALC_CLI, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << arguments.join(' ').toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
  }

  QTemporaryDir m_dir;
};

TEST_F(CliConventionsTest, HelpPrintsTheUsageOnStandardOutput) {
  // The usage as a usage error prints it on standard error.
  const Outcome error = Run({});
  ASSERT_EQ(error.status, 2);
  ASSERT_TRUE(error.err.startsWith("usage: alphacalc-cli COMMAND INPUT OUTPUT [options]\n"));
  for (const QStringList& arguments :
       {QStringList{"--help"}, QStringList{"-h"}, QStringList{"cov", "in.txt", "out.txt", "--help"}}) {
    const Outcome help = Run(arguments);
    EXPECT_EQ(help.status, 0) << arguments.join(' ').toStdString();
    EXPECT_EQ(help.out, error.err) << arguments.join(' ').toStdString();
    EXPECT_EQ(help.err, "") << arguments.join(' ').toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("out.txt")));
  for (const char* part :
       {"cov  INPUT", "raw  INPUT", "list INPUT", "csv  INPUT", "--encoding NAME", "--decimal CHAR",
        "-h, --help", "--version", "standard input is not accepted", "OUTPUT - writes to standard output"}) {
    EXPECT_TRUE(error.err.contains(part)) << part;
  }
}

TEST_F(CliConventionsTest, VersionPrintsTheProgramsNameAndVersion) {
  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "alphacalc-cli " ALPHACALC_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST_F(CliConventionsTest, DashWritesEveryCommandsOutputToStandardOutput) {
  const struct {
    const char* command;
    QString input;
    QStringList options = {};
  } cases[] = {
      {"cov", testing_files::FixtureOf("covariance", "items3.txt")},
      {"raw", testing_files::FixtureOf("worksheet", "text_calculation_example.txt")},
      {"list", testing_files::FixtureOf("worksheet", "text_calculation_example.txt")},
      {"csv", testing_files::FixtureOf("worksheet", "csv_calculation_example.csv")},
      {"items", testing_files::FixtureOf("items", "worked_example.csv")},
      {"items", testing_files::FixtureOf("items", "worked_example.csv"), {"--format", "json"}},
      {"scales", testing_files::FixtureOf("scales", "mixed_range.csv"), {"--scale", "x: X1 -X2 X3"}},
      {"scales",
       testing_files::FixtureOf("scales", "mixed_range.csv"),
       {"--scale", "x: X1 X2", "--format", "csv"}},
  };
  for (const auto& c : cases) {
    const QStringList options = QStringList{"--encoding", "CP932", "--decimal", "."} + c.options;
    const Outcome toFile = Run(QStringList{c.command, c.input, "out.txt"} + options);
    ASSERT_EQ(toFile.status, 0) << c.command << toFile.err.toStdString();
    const std::string expected = testing_files::Content(m_dir.filePath("out.txt"));
    ASSERT_GT(expected.size(), 20U) << c.command;

    const Outcome toStandardOutput = Run(QStringList{c.command, c.input, "-"} + options);
    EXPECT_EQ(toStandardOutput.status, 0) << c.command;
    EXPECT_EQ(toStandardOutput.out.toStdString(), expected) << c.command;
    EXPECT_EQ(toStandardOutput.err, "") << c.command;
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("-"))) << c.command;
  }
}

// A statistics file's text holding the character 0x1A, at which the CSV import ends a file: the CSV
// export names the cell on standard error and writes nothing, to a file or to standard output.
TEST_F(CliConventionsTest, CsvExportOfACellHoldingControlZWritesNothing) {
  const QString input = testing_files::FixtureOf("datafiles", "control_z.sav");
  for (const char* output : {"out.csv", "-"}) {
    const Outcome refused = Run({"csv", input, output, "--encoding", "UTF-8"});
    EXPECT_EQ(refused.status, 1) << output;
    EXPECT_EQ(
        QString::fromUtf8(refused.err),
        "2 番目 - 第 2 変数に文字 0x1A (Ctrl+Z) があります: CSV ファイルはこの文字で終わってしまうため、"
        "保存しません.\n")
        << output;
    EXPECT_EQ(refused.out, "") << output;
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("out.csv"))) << output;
  }
  // The other exports keep the text as it is.
  EXPECT_EQ(Run({"xlsx", input, "out.xlsx"}).status, 0);
}

TEST_F(CliConventionsTest, FailuresAndUsageErrorsStayOnStandardError) {
  const Outcome missing = Run({"raw", "missing.txt", "-"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(QString::fromUtf8(missing.err), "ファイルが見つかりません.\n");
  EXPECT_EQ(missing.out, "");
  // Input is a named file: "-" is a file of that name, not standard input.
  const Outcome dashInput = Run({"cov", "-", "out.txt"});
  EXPECT_EQ(dashInput.status, 1);
  EXPECT_EQ(QString::fromUtf8(dashInput.err), "ファイルが見つかりません.\n");
  const Outcome unknown = Run({"cov", "in.txt", "-", "--verbose"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(unknown.err.startsWith("不明なオプション: --verbose\nusage: alphacalc-cli"))
      << unknown.err.toStdString();
  EXPECT_EQ(unknown.out, "");
}

} // namespace
} // namespace alphacalc
