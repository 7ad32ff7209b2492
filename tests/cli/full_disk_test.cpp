// The outputs beyond the two reports written to a disk that is full (a small tmpfs of the test's
// own): the user's earlier file at the path stays as it was, nothing is left beside it, the
// message is the usual one, and once there is room the same command writes the file whole.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "datafiles/import_formats.h"
#include "datafiles/spreadsheet_import.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/small_file_system.h"

namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::FixtureOf;
using testing_files::SmallFileSystem;

const std::string kEarlier = "the user's earlier file\r\n";

struct Output {
  const char* name;
  // "OUT" stands for the output's path, "SCORES" for the scores' file.
  QStringList arguments;
  const char* ending;
  const char* scoresEnding = nullptr;
};

class FullDiskTest : public testing::Test {
 protected:
  void SetUp() override {
    const QString items = FixtureOf("items", "worked_example.csv");
    const QString scales = FixtureOf("scales", "mixed_range.csv");
    const QString data = FixtureOf("worksheet", "text_calculation_example.txt");
    const QStringList scale{"--scale", "x: X1 -X2 X3 X4", "--scale", "y: Y1 X4"};
    m_outputs = {
        {"items text", {"items", items, "OUT"}, ".txt"},
        {"items csv", {"items", items, "OUT", "--format", "csv"}, ".csv"},
        {"items json", {"items", items, "OUT", "--format", "json"}, ".json"},
        {"items xlsx", {"items", items, "OUT", "--format", "xlsx"}, ".xlsx"},
        {"scales text", QStringList{"scales", scales, "OUT"} + scale, ".txt"},
        {"scales csv", QStringList{"scales", scales, "OUT", "--format", "csv"} + scale, ".csv"},
        {"scales json", QStringList{"scales", scales, "OUT", "--format", "json"} + scale, ".json"},
        {"scales xlsx", QStringList{"scales", scales, "OUT", "--format", "xlsx"} + scale, ".xlsx"},
        {"scales and scores", QStringList{"scales", scales, "OUT", "--scores", "SCORES"} + scale, ".txt",
         ".csv"},
        {"scales and scores xlsx",
         QStringList{"scales", scales, "OUT", "--format", "json", "--scores", "SCORES"} + scale, ".json",
         ".xlsx"},
        {"csv export", {"csv", data, "OUT"}, ".csv"},
        {"xlsx export", {"xlsx", data, "OUT"}, ".xlsx"},
        {"listing", {"list", data, "OUT"}, ".txt"},
    };
  }

  static int Run(const Output& output, const QString& out, const QString& scores, QString* message) {
    QStringList arguments;
    for (const QString& argument : output.arguments)
      arguments << (argument == "OUT" ? out : argument == "SCORES" ? scores : argument);
    return RunCli(arguments + QStringList{"--encoding", "UTF-8", "--decimal", "."}, TextSettings(), message);
  }

  static QString Name(const QString& folder, const char* ending, const char* stem) {
    return ending == nullptr ? QString() : folder + "/" + stem + ending;
  }

  // What a file holds: a workbook's cells, sheet by sheet (its bytes carry the time it was made),
  // any other file's bytes.
  static std::string Held(const QString& path) {
    if (!path.endsWith(".xlsx")) return Content(path);
    std::string cells;
    for (const QString& name : XlsxSheetNames(path)) {
      const Worksheet sheet = ImportDataFile(path, TextSettings(), name);
      cells += name.toStdString() + "\n";
      for (int row = 1; row < sheet.RowCount(); ++row) {
        for (int col = 1; col < sheet.ColCount(); ++col)
          cells += "[" + sheet.Cell(col, row).toStdString() + "]";
        cells += "\n";
      }
    }
    return cells;
  }

  // The files of the folder, hidden ones too.
  static QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  }

  QTemporaryDir m_dir;
  std::vector<Output> m_outputs;
};

TEST_F(FullDiskTest, LeavesTheEarlierFileAsItWasThenWritesItOnceThereIsRoom) {
  SmallFileSystem disk(m_dir.filePath("disk"), 256);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why().toStdString();
  for (const Output& output : m_outputs) {
    SCOPED_TRACE(output.name);
    const QString expectedOut = Name(m_dir.path(), output.ending, "expected");
    const QString expectedScores = Name(m_dir.path(), output.scoresEnding, "expected-scores");
    QString message;
    ASSERT_EQ(Run(output, expectedOut, expectedScores, &message), 0) << message.toStdString();

    const QString out = Name(disk.Folder(), output.ending, "out");
    const QString scores = Name(disk.Folder(), output.scoresEnding, "scores");
    testing_files::Write(out, kEarlier);
    if (!scores.isEmpty()) testing_files::Write(scores, kEarlier);
    ASSERT_EQ(disk.Fill(), 0);
    const QStringList before = Listing(disk.Folder());

    EXPECT_EQ(Run(output, out, scores, &message), 1);
    EXPECT_EQ(message, "I/O エラー (28)");
    EXPECT_EQ(Content(out), kEarlier);
    if (!scores.isEmpty()) {
      EXPECT_EQ(Content(scores), kEarlier);
    }
    EXPECT_EQ(Listing(disk.Folder()), before) << "nothing is left beside the files";

    disk.Empty();
    EXPECT_EQ(Run(output, out, scores, &message), 0) << message.toStdString();
    EXPECT_EQ(Held(out), Held(expectedOut));
    if (!scores.isEmpty()) {
      EXPECT_EQ(Held(scores), Held(expectedScores));
    }
    QFile::remove(out);
    if (!scores.isEmpty()) QFile::remove(scores);
  }
}

// Room for the new report but not for the scores beside it: neither file changes, since both are
// brought to disk before either takes the place of the earlier one.
TEST_F(FullDiskTest, ScoresThatDoNotFitLeaveTheReportAsItWasToo) {
  SmallFileSystem disk(m_dir.filePath("disk"), 512);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why().toStdString();
  const Output output{"scales and scores",
                      {"scales", FixtureOf("scales", "bfi.csv"), "OUT", "--scale", "a: A1 A2 A3", "--missing",
                       "listwise", "--scores", "SCORES"},
                      ".txt",
                      ".csv"};
  QString message;
  ASSERT_EQ(Run(output, m_dir.filePath("expected.txt"), m_dir.filePath("expected.csv"), &message), 0)
      << message.toStdString();
  const auto report = static_cast<long long>(Content(m_dir.filePath("expected.txt")).size());
  const auto scoresSize = static_cast<long long>(Content(m_dir.filePath("expected.csv")).size());
  const long long room = (report + 4095) / 4096 * 4096;
  ASSERT_GT(scoresSize, room + 4096) << "the scores must not fit where the report does";

  const QString out = disk.Folder() + "/out.txt";
  const QString scores = disk.Folder() + "/scores.csv";
  testing_files::Write(out, kEarlier);
  testing_files::Write(scores, kEarlier);
  ASSERT_EQ(disk.Fill(room), room);
  const QStringList before = Listing(disk.Folder());

  EXPECT_EQ(Run(output, out, scores, &message), 1);
  EXPECT_EQ(message, "I/O エラー (28)");
  EXPECT_EQ(Content(out), kEarlier);
  EXPECT_EQ(Content(scores), kEarlier);
  EXPECT_EQ(Listing(disk.Folder()), before);
}

} // namespace
} // namespace alphacalc
