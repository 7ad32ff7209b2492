/*
 * Checks the commands that read data files, from the import through the calculation or export to
 * the file written. Tests call RunCli in the process, often through the fixture's Run, and compare
 * status, message and bytes; two start the real executable, and one calls ImportDataFile directly.
 * Inputs are fixtures copied into a temporary current directory or small files written on the
 * spot. Several failing runs are also checked for leaving no output file behind.
 */
#include "cli/cli.h"
#include "datafiles/import_formats.h"

#include <cmath>
#include <unistd.h>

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
using testing_files::Write;

class CliDataTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    for (const char* name : {"text_worked_example.txt", "csv_worked_example.csv",
                             "text_calculation_example.txt", "csv_calculation_example.csv"}) {
      QFile::copy(testing_files::FixtureOf("worksheet", name), name);
    }
  }
  void TearDown() override { QDir::setCurrent(m_previous); }

  // Appends the encoding and the decimal separator after the caller's arguments, so the expected
  // bytes do not hang on the defaults.
  static int Run(const QStringList& arguments, QString* message) {
    return RunCli(arguments + QStringList{"--encoding", "CP932", "--decimal", "."}, TextSettings(), message);
  }

  QTemporaryDir m_dir;
  QString m_previous;
};

TEST_F(CliDataTest, RawWritesTheReportOfTheWorkedExampleFromEitherKindOfFile) {
  const std::string expected =
      Content(testing_files::FixtureOf("worksheet", "text_calculation_example_report.cp932"));
  for (const char* input : {"text_calculation_example.txt", "csv_calculation_example.csv"}) {
    QString message;
    ASSERT_EQ(Run({"raw", input, "report.txt"}, &message), 0) << input;
    EXPECT_EQ(message, "");
    EXPECT_EQ(Content("report.txt"), expected) << input;
  }
}

TEST_F(CliDataTest, CsvExportsTheImportedWorksheet) {
  // The copy differs only in its name: an ending in capitals must still choose the CSV import and
  // give the same bytes back.
  QFile::copy("csv_worked_example.csv", "UPPER.CSV");
  const struct {
    const char* input;
    std::string bytes;
  } cases[] = {
      {"text_worked_example.txt",
       "Q1 satisfaction,Q2 effort,Q3 interest\r\n4,5,3\r\n3,4,4\r\n5,5,4\r\n2,3.5,10\r\n"},
      // The CSV import keeps every field as read, so the export gives the file back.
      {"csv_worked_example.csv", Content("csv_worked_example.csv")},
      {"UPPER.CSV", Content("csv_worked_example.csv")},
  };
  for (const auto& c : cases) {
    QString message;
    ASSERT_EQ(Run({"csv", c.input, "out.csv"}, &message), 0) << c.input << " " << message.toStdString();
    EXPECT_EQ(Content("out.csv"), c.bytes) << c.input;
  }
}

TEST_F(CliDataTest, DecimalSeparatorReachesTheRenderedValues) {
  QString message;
  // The value exported as 3.5 with a point comes out as 3,5 without quotes, so the last line reads
  // 2,3,5,10. RunCli is called directly because Run would add a second --decimal after this one.
  ASSERT_EQ(RunCli({"csv", "text_worked_example.txt", "out.csv", "--decimal", ","}, TextSettings(), &message),
            0);
  EXPECT_EQ(Content("out.csv"),
            "Q1 satisfaction,Q2 effort,Q3 interest\r\n4,5,3\r\n3,4,4\r\n5,5,4\r\n2,3,5,10\r\n");
}

TEST_F(CliDataTest, FailuresGiveStatusOneWithTheTextTheWindowWouldShow) {
  // Records are counted after the label line: 5,abc is the fourth line of the file but the third
  // record, so the message names record 3, variable 2.
  Write("bad_cell.csv", "Q1,Q2\r\n1,2\r\n3,4\r\n5,abc\r\n");
  Write("short.csv", "a\r\n1,2\r\n");
  Write("open.txt", "/* never closed\r\n");
  const struct {
    QStringList arguments;
    QString message;
  } cases[] = {
      // The data error keeps its own text: no full stop is added.
      {{"raw", "bad_cell.csv", "report.txt"}, "データ・エラー ===> 3 番目 - 第 2 変数  ===> abc"},
      {{"raw", "short.csv", "report.txt"}, "CSV format error...Data string = a."},
      {{"csv", "open.txt", "report.txt"},
       "コメントが「*/」で始まる行で閉じられないまま、ファイルが終わっています."},
      {{"csv", "missing.txt", "report.txt"}, "ファイルが見つかりません."},
  };
  for (const auto& c : cases) {
    QString message;
    EXPECT_EQ(Run(c.arguments, &message), 1) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(message, c.message);
    EXPECT_FALSE(QFileInfo::exists("report.txt")) << c.arguments.join(' ').toStdString();
  }
}

TEST_F(CliDataTest, CalculationLargerThanTheMachineGivesTheMemoryMessage) {
  // The covariances and correlations of k variables take 2 k^2 extended reals; a data file of
  // two lines of k - 1 commas asks for more than the machine's memory.
  const long double memory = static_cast<long double>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGE_SIZE);
  // Solves 2 k^2 * sizeof(long double) = memory for k, rounds down and adds one, so that the
  // request exceeds the physical memory. With 32 GiB and 16-byte long doubles, 2^35 / 32 = 2^30,
  // whose root is 32768: k is 32769, and the file takes only about 64 KiB.
  const auto k = static_cast<std::size_t>(std::sqrt(memory / (2 * sizeof(long double)))) + 1;
  const std::string line = std::string(k - 1, ',') + "\r\n";
  // The first line is the labels, the second the one record. All its fields are empty, which raw
  // reports as a data error in a small file, so the memory message is expected before any value is
  // checked.
  Write("wide.csv", line + line);
  QString message;
  EXPECT_EQ(Run({"raw", "wide.csv", "report.txt"}, &message), 1);
  EXPECT_EQ(message, "メモリが不足しています.");
  EXPECT_FALSE(QFileInfo::exists("report.txt"));
}

TEST_F(CliDataTest, UsageErrorsOfTheDataCommands) {
  // The third case shows that command names are matched by case, unlike file endings: CSV is not
  // csv.
  for (const QStringList& arguments : {QStringList{"raw", "text_worked_example.txt"},
                                       QStringList{"csv", "a", "b", "c"}, QStringList{"CSV", "a", "b"}}) {
    QString message;
    EXPECT_EQ(RunCli(arguments, TextSettings(), &message), 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(message.contains("raw  INPUT REPORT")) << message.toStdString();
    EXPECT_TRUE(message.contains("csv  INPUT CSVFILE")) << message.toStdString();
  }
}

// R's write.csv quotes every label: read as the CSV button reads, the labels keep their quotes.
// With --csv-quoting rfc4180 every command that reads a data file gives what the same table
// written without quotes gives.
// What a command wrote, to compare two runs: a workbook by its cells, read back into CSV, since its
// properties carry the second it was written in.
std::string Written(const QString& command, const QString& name) {
  if (command != "xlsx") return Content(name);
  // The import is chosen by the name's ending, and the outputs compared are called plain.out and
  // the like, so the workbook needs a copy ending in .xlsx.
  const QString workbook = name + ".xlsx", text = name + ".csv";
  // QFile::copy does not overwrite, and plain.out is converted twice per command: once to compare
  // with quoted.out, once with none.out.
  QFile::remove(workbook);
  if (!QFile::copy(name, workbook)) return "(not copied)";
  QString message;
  if (RunCli({"csv", workbook, text, "--encoding", "CP932", "--decimal", "."}, TextSettings(), &message) != 0)
    return message.toStdString();
  return Content(text);
}

TEST_F(CliDataTest, CsvQuotingRfc4180ReadsOtherProgramsCsvInEveryCommandThatReadsADataFile) {
  // One number is quoted as well as the labels, so rfc4180 has to take the quotes off values too.
  Write("quoted.csv", "\"A1\",\"A2\"\n1,2\n3,\"4\"\n5,7\n");
  Write("plain.csv", "A1,A2\n1,2\n3,4\n5,7\n");
  QString message;
  EXPECT_EQ(Run({"items", "quoted.csv", "out", "--columns", "A1"}, &message), 1);
  EXPECT_EQ(message, "--columns: 項目 \"A1\" はデータの変数ラベルにありません.");
  const QStringList commands[] = {{"raw"},
                                  {"list"},
                                  {"csv"},
                                  {"xlsx"},
                                  {"items", "--columns", "A2,A1"},
                                  {"scales", "--scale", "s: A1 -A2"}};
  for (const QStringList& command : commands) {
    const QStringList options = command.mid(1);
    ASSERT_EQ(Run(QStringList{command[0], "plain.csv", "plain.out"} + options, &message), 0)
        << message.toStdString();
    ASSERT_EQ(Run(QStringList{command[0], "quoted.csv", "quoted.out", "--csv-quoting", "rfc4180"} + options,
                  &message),
              0)
        << command[0].toStdString() << " " << message.toStdString();
    EXPECT_EQ(Written(command[0], "quoted.out"), Written(command[0], "plain.out"))
        << command[0].toStdString();
    // none is the CSV button's reading, the default.
    ASSERT_EQ(
        Run(QStringList{command[0], "plain.csv", "none.out", "--csv-quoting", "none"} + options, &message),
        0);
    EXPECT_EQ(Written(command[0], "none.out"), Written(command[0], "plain.out")) << command[0].toStdString();
  }
  // Not for the covariance matrix, nor a value it does not know.
  for (const QStringList& arguments :
       {QStringList{"cov", "plain.csv", "out", "--csv-quoting", "rfc4180"},
        QStringList{"items", "plain.csv", "out", "--matrix", "--csv-quoting", "rfc4180"},
        QStringList{"raw", "plain.csv", "out", "--csv-quoting", "excel"},
        QStringList{"raw", "plain.csv", "out", "--csv-quoting"}}) {
    // Run adds its own options, so in the last case --csv-quoting is followed by --encoding
    // instead of ending the line; status 2 is expected all the same.
    EXPECT_EQ(Run(arguments, &message), 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(message.contains("usage: alphacalc-cli")) << message.toStdString();
  }
  // The refused items run at the start of this test also named out, so this covers that failure
  // too.
  EXPECT_FALSE(QFileInfo::exists("out"));
}

TEST_F(CliDataTest, ImportDataFileChoosesTheImportByTheNamesEnding) {
  QFile::copy("csv_worked_example.csv", "mixed.Csv");
  // The last ending counts: this name contains .csv but ends in .txt, so it goes to the text
  // import, which throws on this content.
  QFile::copy("csv_worked_example.csv", "not_csv.csv.txt");
  const Worksheet csv = ImportDataFile(QDir::current().filePath("mixed.Csv"), TextSettings());
  // The column comes first, then the row: row 1 holds the labels and row 2 the first record, so
  // this is the third variable of record 3.
  EXPECT_EQ(csv.Cell(3, 4), "4,6");
  // As the window holds it after its first display: the title of the label row stays.
  EXPECT_EQ(csv.Cell(0, 1), " 変数ラベル");
  EXPECT_EQ(csv.Cell(0, 2), " 1番目");
  EXPECT_THROW(ImportDataFile(QDir::current().filePath("not_csv.csv.txt"), TextSettings()), std::exception);
}

TEST_F(CliDataTest, ProgramWritesTheDataErrorOnStandardError) {
  Write("bad_cell.csv", "Q1,Q2\r\n1,\r\n");
  QProcess process;
  process.setProcessEnvironment([] {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    return env;
  }());
  // The child inherits the current directory that SetUp changed, so the bare names are found
  // there. The exit code and both streams are complete only after the wait.
  process.start(ALPHACALC_CLI, {"raw", "bad_cell.csv", "report.txt"});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
            "データ・エラー ===> 1 番目 - 第 2 変数  ===> \n");
  EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
  EXPECT_FALSE(QFileInfo::exists("report.txt"));
}

TEST_F(CliDataTest, ProgramWritesTheWorkedExamplesFiles) {
  QProcess process;
  process.start(ALPHACALC_CLI, {"raw", "text_calculation_example.txt", "report.txt", "--encoding", "CP932"});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_EQ(Content("report.txt"),
            Content(testing_files::FixtureOf("worksheet", "text_calculation_example_report.cp932")));
  // The same QProcess can be started again because its first run has finished. This run passes
  // neither encoding nor separator, so the defaults must give the file back too.
  process.start(ALPHACALC_CLI, {"csv", "csv_worked_example.csv", "out.csv"});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_EQ(Content("out.csv"), Content("csv_worked_example.csv"));
}

} // namespace
} // namespace alphacalc
