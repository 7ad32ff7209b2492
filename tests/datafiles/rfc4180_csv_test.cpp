// Other programs' CSV files, read by RFC 4180. The two fixtures come from
// tests/datafiles/reference/make_quoted_csv_fixtures.sh (R's write.csv; python's csv module in its
// "excel" dialect with the byte-order mark, as Excel's "CSV UTF-8" has it); the table they hold is
// the one that script writes. The grids of the small cases are worked out by hand from the rules.
#include "datafiles/rfc4180_csv.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles/import_formats.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/worksheet_grid.h"
#include "worksheet/csv.h"

namespace alphacalc {
namespace {

using testing_files::ScratchFolderTest;
using testing_grid::DataSheet;
using testing_grid::Describe;
using testing_grid::ErrorBoxTextOf;
using testing_grid::kUserGrid;
using testing_grid::Shown;
using testing_grid::UserSheet;

const TextSettings kUtf8{CodePage::Utf8(), QLatin1Char('.')};
const TextSettings kCp932{CodePage::Cp932(), QLatin1Char('.')};

QString Fixture(const QString& name) {
  return testing_files::Fixture(name);
}

// The table of make_quoted_csv_fixtures.sh, as the worksheet holds it.
std::string WrittenTable() {
  Worksheet sheet = DataSheet({"A1", "A2", "A3", "comment"}, {{"2", "4", "3", "yes, mostly"},
                                                              {"5", "", "6", "said \"no\""},
                                                              {"1", "2", "4", "two\nlines"},
                                                              {"6", "5", "5", "はい"}});
  for (int i = 1; i <= 4; ++i)
    sheet.SetImportedObservationTitle(i);
  return Describe(Shown(sheet));
}

TEST(Rfc4180Csv, ReadsTheFilesOfRAndExcelAsTheTableTheyWereWrittenFrom) {
  // R writes UTF-8 without a mark; the mark makes Excel's file UTF-8 whatever the code page.
  Worksheet fromR = UserSheet();
  ImportRfc4180CsvFile(fromR, Fixture("quoted_r.csv"), kUtf8);
  EXPECT_EQ(Describe(Shown(fromR)), WrittenTable());
  Worksheet fromExcel = UserSheet();
  ImportRfc4180CsvFile(fromExcel, Fixture("quoted_excel.csv"), kCp932);
  EXPECT_EQ(Describe(Shown(fromExcel)), WrittenTable());
}

TEST(Rfc4180Csv, TheFormatTableTakesItForCsvOnlyWhenAskedFor) {
  EXPECT_STREQ(ImportFormatOf(QStringLiteral("a.CSV"), CsvQuoting::Rfc4180).name, "csv_rfc4180");
  EXPECT_STREQ(ImportFormatOf(QStringLiteral("a.csv")).name, "csv");
  EXPECT_STREQ(ImportFormatOf(QStringLiteral("a.sav"), CsvQuoting::Rfc4180).name, "sav");
  EXPECT_STREQ(ImportFormatOf(QStringLiteral("a.txt"), CsvQuoting::Rfc4180).name, "text");
  EXPECT_EQ(AllImportFormatsFilter().count(QStringLiteral("CSV files (*.csv)|*.csv")), 1);
  // The CSV button's reading splits at every comma, as it always did: the comma of a quoted text
  // in R's first observation gives one field more than its labels have (and the line ends in a
  // quote, below the full stop: none is added).
  EXPECT_EQ(ErrorBoxTextOf([] { ImportDataFile(Fixture("quoted_r.csv"), kUtf8); }),
            QStringLiteral("CSV format error...Data string = \"A1\",\"A2\",\"A3\",\"comment\""));
  const Worksheet quoted = ImportDataFile(Fixture("quoted_r.csv"), kUtf8, {}, CsvQuoting::Rfc4180);
  EXPECT_EQ(quoted.Cell(1, 1), QStringLiteral("A1"));
}

struct QuotedCase {
  const char* name;
  const char* bytes;
  // The labels' row, then one row an observation, each from column 1.
  std::vector<std::vector<const char*>> rows;
};

void PrintTo(const QuotedCase& c, std::ostream* os) {
  *os << c.name;
}

class Rfc4180Cases : public ScratchFolderTest, public testing::WithParamInterface<QuotedCase> {};

TEST_P(Rfc4180Cases, GiveTheGrid) {
  const QuotedCase& c = GetParam();
  const QString path = Path("case.csv");
  testing_files::Write(path, c.bytes);
  Worksheet sheet = UserSheet();
  ImportRfc4180CsvFile(sheet, path, kUtf8);
  QStringList labels;
  for (const char* label : c.rows[0])
    labels << QString::fromUtf8(label);
  std::vector<QStringList> observations;
  for (std::size_t i = 1; i < c.rows.size(); ++i) {
    observations.emplace_back();
    for (const char* value : c.rows[i])
      observations.back() << QString::fromUtf8(value);
  }
  Worksheet expected = DataSheet(labels, observations);
  expected.SetCell(0, 0, sheet.Cell(0, 0));
  for (int i = 1; i <= static_cast<int>(observations.size()); ++i)
    expected.SetImportedObservationTitle(i);
  EXPECT_EQ(Describe(Shown(sheet)), Describe(Shown(expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Quoting, Rfc4180Cases,
    testing::Values(
        QuotedCase{"PlainFieldsAsTheCsvButtonReadsThem", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        QuotedCase{"QuotesAroundCommasAndDoubledQuotes",
                   "\"x,y\",\"say \"\"hi\"\"\"\n\"1,5\",\"\"\"\"\n",
                   {{"x,y", "say \"hi\""}, {"1,5", "\""}}},
        // A line end inside quotes is LF in the cell, CR LF or not; CR LF ends a record.
        QuotedCase{"LineEndsInsideQuotes",
                   "a,b\r\n\"1\r\n2\",\"\n\"\r\n3,4\r\n",
                   {{"a", "b"}, {"1\n2", "\n"}, {"3", "4"}}},
        // A field over a line of ASCII and a line of other characters (read from its bytes, and
        // decoded).
        QuotedCase{"AQuotedFieldOverAsciiAndJapaneseLines",
                   "x\n\"one\nはい, \"\"b\"\"\"\n",
                   {{"x"}, {"one\nはい, \"b\""}}},
        QuotedCase{"AQuotedFieldOfTheLastLineWithoutALineEnd", "a\n\"x\"", {{"a"}, {"x"}}},
        // What RFC 4180 leaves open: a quote inside a field that begins without one is a
        // character; text after a closing quote follows the quoted text; a blank before a quote
        // makes the field plain.
        QuotedCase{"QuotesNotAtTheStartOfAField",
                   "a,b,c\n5\"x,\"ab\"cd, \"e\"\n",
                   {{"a", "b", "c"}, {"5\"x", "abcd", " \"e\""}}},
        // Rows as wide as the widest; an empty line is an observation of empty cells within the
        // table, and empty lines and fields after its last text are no part of it.
        QuotedCase{"RaggedRowsAndEmptyLines",
                   "a,b,c\n1\n\n2,3,,\n\n\n",
                   {{"a", "b", "c"}, {"1", "", ""}, {"", "", ""}, {"2", "3", ""}}},
        QuotedCase{"TheLabelsAlone", "\"a\",\"b\"\n", {{"a", "b"}, {"", ""}}},
        QuotedCase{"AnEmptyFile", "", {{""}, {""}}},
        // The mark is no part of the first field, which it leaves quoted.
        QuotedCase{"AByteOrderMarkBeforeAQuote", "\xEF\xBB\xBF\"q\",r\n1,2\n", {{"q", "r"}, {"1", "2"}}}));

TEST(Rfc4180Csv, TheMarkMakesTheFileUtf8InAnyCodePage) {
  QTemporaryDir dir;
  const QString path = dir.filePath("marked.csv");
  testing_files::Write(path, "\xEF\xBB\xBF\xE9\xA0\x85\xE7\x9B\xAE\n1\n");
  Worksheet sheet;
  ImportRfc4180CsvFile(sheet, path, kCp932);
  EXPECT_EQ(sheet.Cell(1, 1), QStringLiteral("項目"));
  // Without the mark the code page decides: the same bytes as CP932.
  testing_files::Write(path, "\x8D\x80\x96\xDA\n1\n");
  ImportRfc4180CsvFile(sheet, path, kCp932);
  EXPECT_EQ(sheet.Cell(1, 1), QStringLiteral("項目"));
}

TEST(Rfc4180Csv, AQuoteLeftOpenNamesItsLineAndLeavesTheWorksheet) {
  QTemporaryDir dir;
  const QString path = dir.filePath("open.csv");
  testing_files::Write(path, "a,b\n1,2\n3,\"four\n5,6\n");
  Worksheet sheet = UserSheet();
  EXPECT_EQ(ErrorBoxTextOf([&] { ImportRfc4180CsvFile(sheet, path, kUtf8); }),
            QStringLiteral("ファイル %1 を読み込めません: 3 行目の引用符 (\") で始まるフィールドが閉じられな"
                           "いまま、ファイルが終わっています.")
                .arg(path));
  EXPECT_EQ(Describe(Shown(sheet)), Describe(kUserGrid));
  EXPECT_EQ(sheet.Cell(1, 4), QStringLiteral("stale"));
}

} // namespace
} // namespace alphacalc
