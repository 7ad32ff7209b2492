// The other programs' files: each fixture gives the worksheet that the same data as CSV gives,
// cell for cell and in the CSV export byte for byte. The fixtures and the CSV files beside them
// come from tests/datafiles/reference/make_format_fixtures.sh (R haven, openxlsx, python openpyxl,
// odfpy, ReadStat's writer); the CSV files are written by hand from the data the script writes.
#include <charconv>
#include <string>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <zip.h>

#include "datafiles/data_file_errors.h"
#include "datafiles/import_formats.h"
#include "datafiles/spreadsheet_import.h"
#include "datafiles/table_import.h"
#include "datafiles/xlsx_export.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/worksheet_grid.h"
#include "textio/errors.h"
#include "worksheet/csv.h"

namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::ScratchFolderTest;
using testing_grid::Describe;
using testing_grid::ErrorBoxTextOf;
using testing_grid::kUserGrid;
using testing_grid::Shown;
using testing_grid::UserSheet;

const TextSettings kUtf8{CodePage::Utf8(), QLatin1Char('.')};
const TextSettings kCp932{CodePage::Cp932(), QLatin1Char('.')};

// The bytes of one entry of a zip archive, read with libzip; empty when there is no such entry.
QByteArray ZipEntry(const QString& path, const char* entry) {
  QByteArray bytes;
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!archive) return bytes;
  zip_stat_t stat;
  if (zip_stat(archive, entry, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
    if (zip_file_t* file = zip_fopen(archive, entry, 0)) {
      bytes.resize(static_cast<qsizetype>(stat.size));
      if (zip_fread(file, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size)) bytes.clear();
      zip_fclose(file);
    }
  }
  zip_close(archive);
  return bytes;
}

QString Fixture(const QString& name) {
  return testing_files::Fixture(name);
}

struct SameAsCsvCase {
  const char* fixture;
  const char* sheet; // "" for the first
  const char* csv;
};

void PrintTo(const SameAsCsvCase& c, std::ostream* os) {
  *os << c.fixture << " " << c.sheet;
}

class SameAsCsv : public ScratchFolderTest, public testing::WithParamInterface<SameAsCsvCase> {};

TEST_P(SameAsCsv, GivesTheWorksheetAndTheExportOfTheSameDataAsCsv) {
  const SameAsCsvCase& c = GetParam();
  const Worksheet sheet = ImportDataFile(Fixture(c.fixture), kUtf8, QString::fromUtf8(c.sheet));
  const Worksheet fromCsv = ImportDataFile(Fixture(c.csv), kUtf8);
  EXPECT_EQ(Describe(Shown(sheet)), Describe(Shown(fromCsv)));
  ExportCsvFile(sheet, Path("file.csv"), kUtf8);
  ExportCsvFile(fromCsv, Path("csv.csv"), kUtf8);
  EXPECT_EQ(Content(Path("file.csv")), Content(Path("csv.csv")));
  EXPECT_EQ(Content(Path("csv.csv")), Content(Fixture(c.csv)));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SameAsCsv,
    testing::Values(
        // Japanese names and texts, a text variable, system-missing values, an SPSS
        // user-missing 99, value labels that do not replace numbers, 1e20 as "1e+20".
        SameAsCsvCase{"survey.sav", "", "survey.csv"}, SameAsCsvCase{"survey.zsav", "", "survey.csv"},
        SameAsCsvCase{"survey.dta", "", "survey.csv"},
        SameAsCsvCase{"survey_ascii.xpt", "", "survey_ascii.csv"},
        SameAsCsvCase{"survey_ascii.sas7bdat", "", "survey_ascii.csv"},
        SameAsCsvCase{"survey_ascii.por", "", "survey_por.csv"},
        // Missing values as cells left out of the sheet.
        SameAsCsvCase{"survey.xlsx", "", "survey.csv"}, SameAsCsvCase{"survey.ods", "", "survey.csv"},
        SameAsCsvCase{"survey.xlsx", "回答", "survey.csv"},
        SameAsCsvCase{"survey.xlsx", "別シート", "second_sheet.csv"},
        SameAsCsvCase{"survey.ods", "別シート", "second_sheet.csv"},
        // What real workbooks hold beside plain values (see the fixture script).
        SameAsCsvCase{"features.xlsx", "", "features_xlsx.csv"},
        SameAsCsvCase{"features.ods", "", "features_ods.csv"}, SameAsCsvCase{"dates.xlsx", "", "dates.csv"},
        // The same sheet under a dimension that understates it, one that claims Excel's whole
        // grid, one that is no range, and none: the cells decide, whatever room is made ahead.
        SameAsCsvCase{"understated_dimension.xlsx", "", "features_xlsx.csv"},
        SameAsCsvCase{"overstated_dimension.xlsx", "", "features_xlsx.csv"},
        SameAsCsvCase{"damaged_dimension.xlsx", "", "features_xlsx.csv"},
        SameAsCsvCase{"no_dimension.xlsx", "", "features_xlsx.csv"},
        // No observations: one empty observation (as the CSV file of the labels and one line of
        // empty fields gives); a variable whose one value is missing.
        SameAsCsvCase{"no_observations.sav", "", "no_observations.csv"},
        SameAsCsvCase{"all_missing.dta", "", "all_missing.csv"}));

TEST(FormatTable, TellsTheNewFormatsByTheirEndingsInAnyCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.sav", "sav"},           {"a.ZSAV", "zsav"}, {"a.por", "por"},   {"a.Dta", "dta"},
      {"a.sas7bdat", "sas7bdat"}, {"a.XPT", "xpt"},   {"a.xlsx", "xlsx"}, {"a.ods", "ods"},
      {"a.csv", "csv"},           {"a.txt", "text"},  {"a.xls", "text"},
  };
  for (const auto& [path, name] : cases)
    EXPECT_STREQ(ImportFormatOf(QString::fromLatin1(path)).name, name) << path;
  EXPECT_EQ(AllImportFormatsFilter().section(u'|', 0, 1),
            QStringLiteral(
                "対応するすべてのファイル|*.csv;*.sav;*.zsav;*.por;*.dta;*.sas7bdat;*.xpt;*.xlsx;*.ods"));
}

// The renderings kept for the numbers met last are those of each number and kind: a float and
// the double of the same value, and values that meet in the kept table, each keep their own text
// (expected texts by hand: the shortest that reads back to the same float or double).
TEST(NumberTexts, KeepEachNumbersOwnShortestText) {
  NumberTexts texts;
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(texts.Of(3.0), QLatin1StringView("3"));
    EXPECT_EQ(texts.Of(2.5), QLatin1StringView("2.5"));
    EXPECT_EQ(texts.Of(0.1f), QLatin1StringView("0.1"));
    EXPECT_EQ(texts.Of(static_cast<double>(0.1f)), QLatin1StringView("0.10000000149011612"));
    EXPECT_EQ(texts.Of(0.1), QLatin1StringView("0.1"));
    EXPECT_EQ(texts.Of(1e20), QLatin1StringView("1e+20"));
    EXPECT_EQ(texts.Of(-0.0), QLatin1StringView("-0"));
    EXPECT_EQ(texts.Of(-1.7976931348623157e308), QLatin1StringView("-1.7976931348623157e+308"));
  }
  // More values than the table keeps, twice (found kept, or replaced by another): every text read
  // back gives its own value.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 1000; ++i) {
      const double value = i / 7.0;
      const QLatin1StringView text = texts.Of(value);
      EXPECT_EQ(std::stod(std::string(text.data(), static_cast<std::size_t>(text.size()))), value) << i;
    }
  }
}

TEST(FormatsEncoding, JapaneseNamesArriveIntactWhateverTheCodePage) {
  for (const char* fixture : {"survey.sav", "survey.dta", "survey.xlsx", "survey.ods"}) {
    const Worksheet sheet = ImportDataFile(Fixture(fixture), kCp932);
    EXPECT_EQ(sheet.Cell(1, 1), QStringLiteral("項目1")) << fixture;
    EXPECT_EQ(sheet.Cell(4, 5), QStringLiteral("「多分」")) << fixture;
  }
}

TEST(SpreadsheetSheets, NamesTheSheetsInTheirOrder) {
  const QStringList expected{QStringLiteral("回答"), QStringLiteral("別シート")};
  EXPECT_EQ(XlsxSheetNames(Fixture("survey.xlsx")), expected);
  EXPECT_EQ(OdsSheetNames(Fixture("survey.ods")), expected);
  EXPECT_EQ(XlsxSheetNames(Fixture("features.xlsx")), QStringList{QStringLiteral("Sheet1")});
}

struct FailureCase {
  const char* fixture;
  const char* sheet;
  const char* what; // the end of the message, after the path
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.fixture;
}

class FormatFailure : public testing::TestWithParam<FailureCase> {};

// A damaged file names itself and what is wrong, and leaves the worksheet exactly as it was.
TEST_P(FormatFailure, NamesTheFileAndLeavesTheWorksheetAsItWas) {
  const FailureCase& c = GetParam();
  const QString path = Fixture(c.fixture);
  Worksheet sheet = UserSheet();
  const ImportFormat& format = ImportFormatOf(path);
  // The error is of the kind the front ends tell from the others, and knows the file it is about.
  QString unreadablePath;
  const QString error = ErrorBoxTextOf([&] {
    try {
      if (*c.sheet != '\0') {
        format.importSheet(sheet, path, QString::fromUtf8(c.sheet), 1);
      } else {
        format.import(sheet, path, kUtf8, 1);
      }
    } catch (const UnreadableFileError& unreadable) {
      unreadablePath = unreadable.path();
      throw;
    }
  });
  EXPECT_EQ(error, QStringLiteral("ファイル %1 を読み込めません: %2").arg(path, QString::fromUtf8(c.what)));
  EXPECT_EQ(unreadablePath, path);
  EXPECT_EQ(Describe(Shown(sheet)), Describe(kUserGrid));
  EXPECT_EQ(sheet.Cell(1, 4), QStringLiteral("stale"));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatFailure,
    testing::Values(
        FailureCase{"truncated_survey.sav", "", "ファイルが途中で終わっているか、壊れています."},
        FailureCase{"truncated_survey.dta", "", "ファイルが途中で終わっているか、壊れています."},
        FailureCase{"truncated_survey_ascii.xpt", "", "ファイルが途中で終わっているか、壊れています."},
        FailureCase{"truncated_survey_ascii.sas7bdat", "", "ファイルが途中で終わっているか、壊れています."},
        FailureCase{"not_spss.sav", "", "ファイルが途中で終わっているか、壊れています."},
        FailureCase{"truncated_survey.xlsx", "", "ZIP 形式のファイルではないか、途中で終わっています."},
        FailureCase{"truncated_survey.ods", "", "ZIP 形式のファイルではないか、途中で終わっています."},
        FailureCase{"survey.xlsx", "なし", "シート「なし」がありません."},
        FailureCase{"survey.ods", "なし", "シート「なし」がありません."}));

TEST(FormatFailure, ASheetOfAFileWithoutSheetsIsAnError) {
  const QString path = Fixture("survey.csv");
  EXPECT_THROW(ImportDataFile(path, kUtf8, QStringLiteral("回答")), NoSheetsError);
  EXPECT_EQ(
      ErrorBoxTextOf([&] { ImportDataFile(path, kUtf8, QStringLiteral("回答")); }),
      QStringLiteral("ファイル %1 にはシートがありません（シートを選べるのは .xlsx と .ods のファイルです）.")
          .arg(path));
}

TEST(FormatFailure, AMissingFileIsTheTextFilesError) {
  const QString path = Fixture("no_such_file.sav");
  EXPECT_EQ(ErrorBoxTextOf([&] { ImportDataFile(path, kUtf8); }),
            QStringLiteral("ファイルが見つかりません."));
}

class XlsxExport : public ScratchFolderTest {};

// The export read back gives the worksheet again; numbers went out as numbers (no type in the
// sheet's XML), texts and labels as texts.
TEST_F(XlsxExport, ReadsBackAsTheSameWorksheet) {
  const Worksheet sheet = ImportDataFile(Fixture("survey.csv"), kUtf8);
  ExportXlsxFile(sheet, Path("out.xlsx"), kUtf8);
  const Worksheet back = ImportDataFile(Path("out.xlsx"), kUtf8);
  EXPECT_EQ(Describe(Shown(back)), Describe(Shown(sheet)));
  EXPECT_EQ(XlsxSheetNames(Path("out.xlsx")), QStringList{QStringLiteral("データ")});
}

TEST_F(XlsxExport, WritesNumbersAsNumbersWithTheDecimalSeparator) {
  Worksheet sheet = testing_grid::DataSheet({"1", "b"}, {{"2,5", "x"}, {"1e3", " 3"}});
  ExportXlsxFile(sheet, Path("out.xlsx"), TextSettings{CodePage::Utf8(), QLatin1Char(',')});
  const Worksheet back = ImportDataFile(Path("out.xlsx"), kUtf8);
  // "2,5" went out as the number 2.5, "1e3" as 1000; " 3" and the label "1" as texts.
  const Worksheet expected = testing_grid::DataSheet({"1", "b"}, {{"2.5", "x"}, {"1000", " 3"}});
  for (int row = 1; row < 4; ++row) {
    for (int col = 1; col < 3; ++col)
      EXPECT_EQ(back.Cell(col, row), expected.Cell(col, row)) << col << "," << row;
  }
}

// The cells of rows 1 on and columns 1 on (the labels and the values) of a worksheet, with its
// counts: what an export and its import keep.
std::string Values(const Worksheet& sheet) {
  std::string text = std::to_string(sheet.ColCount()) + " x " + std::to_string(sheet.RowCount()) + "\n";
  for (int row = 1; row < sheet.RowCount(); ++row) {
    for (int col = 1; col < sheet.ColCount(); ++col)
      text += "[" + sheet.Cell(col, row).toStdString() + "]";
    text += "\n";
  }
  return text;
}

// Each text is the shortest that reads back to its double (as std::to_chars writes it), so an
// exact number comes back as the same text. Those of 17 digits are beyond the 16 that a number's
// value in the sheet's XML is usually written with.
TEST_F(XlsxExport, EveryNumberComesBackAsTheSameDouble) {
  const QStringList numbers{"2.3333333333333335",
                            "0.30000000000000004",
                            "0.1",
                            "1.7976931348623157e+308",
                            "-1.7976931348623157e+308",
                            "2.2250738585072014e-308",
                            "5e-324",
                            "123456789012345680",
                            "-0.000123456789012345678",
                            "1e+22",
                            "3",
                            "-0"};
  std::vector<QStringList> observations;
  for (const QString& number : numbers)
    observations.push_back({number, QStringLiteral("x")});
  const Worksheet sheet = testing_grid::DataSheet({"n", "t"}, observations);
  ExportXlsxFile(sheet, Path("out.xlsx"), kUtf8);
  const Worksheet back = ImportDataFile(Path("out.xlsx"), kUtf8);
  // "-0.000123456789012345678" has more digits than a double keeps: its double's shortest text, as
  // Python's repr(float(...)) gives it too.
  std::vector<QStringList> expected = observations;
  expected[8][0] = QStringLiteral("-0.00012345678901234567");
  EXPECT_EQ(Values(back), Values(testing_grid::DataSheet({"n", "t"}, expected)));
  // The numbers went out as plain numbers, not as formulas or texts that Excel would show apart.
  const QByteArray xml = ZipEntry(Path("out.xlsx"), "xl/worksheets/sheet1.xml");
  EXPECT_FALSE(xml.contains("<f>")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("<v>2.3333333333333335</v>")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("<v>0.1</v>")) << xml.toStdString();
}

// Thousands of numbers of 17 digits: the sheet's XML is rewritten block by block, and a number cut
// by the end of a block comes back whole. Each text is std::to_chars's shortest of its double.
TEST_F(XlsxExport, NumbersAcrossTheBlocksOfALargeSheetComeBackTheSame) {
  std::vector<QStringList> observations;
  for (int i = 1; i <= 4000; ++i) {
    QStringList row;
    for (const double value : {i / 3.0, i * 0.1, 1.0 / (i + 6)}) {
      char text[32];
      row << QString::fromLatin1(text, std::to_chars(text, text + sizeof text, value).ptr - text);
    }
    observations.push_back(row);
  }
  const Worksheet sheet = testing_grid::DataSheet({"a", "b", "c"}, observations);
  ExportXlsxFile(sheet, Path("out.xlsx"), kUtf8);
  const Worksheet back = ImportDataFile(Path("out.xlsx"), kUtf8);
  ASSERT_EQ(back.RowCount(), sheet.RowCount());
  ASSERT_EQ(back.ColCount(), sheet.ColCount());
  int differing = 0;
  for (int row = 1; row < sheet.RowCount(); ++row) {
    for (int col = 1; col < sheet.ColCount(); ++col) {
      if (back.Cell(col, row) == sheet.Cell(col, row)) continue;
      if (++differing <= 5)
        ADD_FAILURE() << back.Cell(col, row).toStdString() << " for " << sheet.Cell(col, row).toStdString();
    }
  }
  EXPECT_EQ(differing, 0);
}

// A number beyond a double's range, too large or too small, is written as the text it is: as a
// number it would become infinite or 0.
TEST_F(XlsxExport, NumbersBeyondADoublesRangeStayTexts) {
  const Worksheet sheet = testing_grid::DataSheet({"a"}, {{"1e400"}, {"-1.8e308"}, {"1e-400"}, {"2.5"}});
  ExportXlsxFile(sheet, Path("out.xlsx"), kUtf8);
  EXPECT_EQ(Values(ImportDataFile(Path("out.xlsx"), kUtf8)), Values(sheet));
  const QByteArray xml = ZipEntry(Path("out.xlsx"), "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(xml.contains("<t>1e-400</t>")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("<v>2.5</v>")) << xml.toStdString();
}

// Trailing observations and variables whose cells are all empty are part of the worksheet, as the
// CSV export and import keep them.
TEST_F(XlsxExport, KeepsTheWorksheetsRowsAndColumns) {
  const struct {
    const char* name;
    Worksheet sheet;
  } cases[] = {
      {"two empty observations at the end",
       testing_grid::DataSheet({"a", "b"}, {{"1", "2"}, {"", ""}, {"", ""}})},
      {"an empty variable at the right", testing_grid::DataSheet({"a", ""}, {{"1", ""}, {"2", ""}})},
      {"only empty observations", testing_grid::DataSheet({"a", "b", "c"}, {{"", "", ""}, {"", "", ""}})},
      {"a full last cell", testing_grid::DataSheet({"a", "b"}, {{"", ""}, {"", "4"}})},
  };
  for (const auto& c : cases) {
    ExportXlsxFile(c.sheet, Path("out.xlsx"), kUtf8);
    ExportCsvFile(c.sheet, Path("out.csv"), kUtf8);
    const Worksheet back = ImportDataFile(Path("out.xlsx"), kUtf8);
    EXPECT_EQ(Values(back), Values(c.sheet)) << c.name;
    EXPECT_EQ(Values(back), Values(ImportDataFile(Path("out.csv"), kUtf8))) << c.name << ": as the CSV file";
  }
}

TEST_F(XlsxExport, ReplacesAnExistingFileOnlyWhenComplete) {
  testing_files::Write(Path("out.xlsx"), "old");
  Worksheet tooWide;
  tooWide.SetColCount(kXlsxColumns + 2);
  tooWide.SetRowCount(3);
  EXPECT_EQ(ErrorBoxTextOf([&] { ExportXlsxFile(tooWide, Path("out.xlsx"), kUtf8); }),
            QStringLiteral("Excel のシートに入るのは 16384 変数、1048575 観測値までです."));
  EXPECT_THROW(ExportXlsxFile(tooWide, Path("out.xlsx"), kUtf8), WorkbookError);
  EXPECT_EQ(Content(Path("out.xlsx")), "old");
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("out.xlsx")});
}

} // namespace
} // namespace alphacalc
