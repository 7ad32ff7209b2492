/*
 * Checks CSV handling in three stages: splitting one line into fields, importing a whole file into
 * a worksheet that already holds data, and exporting a worksheet, in some tests to read it back.
 * Imports go through one helper that turns the outcome into the error box text, and the grid shown
 * afterwards is compared as text, so what a failed import leaves behind is checked as well as the
 * message. Cells are addressed column first: row 0 holds the titles, row 1 the labels, and
 * observations start at row 2. Input bytes come from fixtures or are written to the scratch
 * folder.
 */
#include "worksheet/csv.h"

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"
#include "support/worksheet_grid.h"
#include "textio/errors.h"
#include "textio/text_file.h"

namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::Fixture;
using testing_files::Write;

using testing_grid::Describe;
using testing_grid::ErrorBoxTextOf;
using testing_grid::Grid;
using testing_grid::ImportCase;
using testing_grid::kUserGrid;
using testing_grid::SheetOf;
using testing_grid::Shown;
using testing_grid::UserSheet;

// Gives the text of the error box the import raises, and the empty string when it raises none, so
// a test for success compares with "". The sheet is changed in place, which lets the caller look
// at the grid after a failure too.
QString ImportError(Worksheet& sheet, const QString& path, const CodePage& page = CodePage::Cp932()) {
  return ErrorBoxTextOf([&] { ImportCsvFile(sheet, path, TextSettings{page, QLatin1Char('.')}); });
}

struct SplitCase {
  // Kept as a QString because the split yields views into it: the case must outlive every use of
  // the fields.
  QString line;
  int n;
  std::optional<std::vector<QString>> fields; // nothing: the format error
};

// With n fields wanted, only the first n - 1 commas separate. For "a,b,c,d" and n = 3 the split
// stops after the second comma and field 3 is "c,d"; "1,2," gives "2," as its last field for n =
// 2, but "2" and an empty third field for n = 3. Fewer than n - 1 commas is the format error, so
// the empty line is good for n = 1 and an error for n = 2. Blanks and quotes stay in the fields.
TEST(SplitCsvLine, SplitsAtCommasOnlyAndLeavesTheRestInTheLastField) {
  const SplitCase cases[] = {
      {"a,b,c", 3, {{"a", "b", "c"}}},
      {"a,,c", 3, {{"a", "", "c"}}},
      {",,", 3, {{"", "", ""}}},
      {"a,b,c,d", 3, {{"a", "b", "c,d"}}},
      {"1,2,", 2, {{"1", "2,"}}},
      {"1,2,", 3, {{"1", "2", ""}}},
      {"x,y", 1, {{"x,y"}}},
      {"", 1, {{""}}},
      {" a , b ", 2, {{" a ", " b "}}},
      {"\"1,5\"", 2, {{"\"1", "5\""}}},
      {"1，5,6", 2, {{"1，5", "6"}}},
      {"", 2, std::nullopt},
      {"a,b", 3, std::nullopt},
      {"１，２", 2, std::nullopt},
  };
  for (const SplitCase& c : cases) {
    std::vector<QStringView> fields;
    try {
      SplitCsvLine(c.line, c.n, fields);
      // Reached only when nothing was thrown. The assertion also guards the dereference of
      // c.fields below, since it leaves the test when the case expected an error.
      ASSERT_TRUE(c.fields.has_value()) << c.line.toStdString() << " split";
      // Fields are numbered from 1, like the worksheet's variables, so the array has n + 1 places
      // and place 0 stays empty.
      ASSERT_EQ(fields.size(), static_cast<std::size_t>(c.n) + 1);
      std::vector<QString> texts;
      for (std::size_t k = 1; k < fields.size(); ++k) {
        texts.push_back(fields[k].toString());
        // An empty field is the null text, as a cell never written.
        EXPECT_EQ(fields[k].isNull(), fields[k].isEmpty()) << c.line.toStdString() << " field " << k;
      }
      EXPECT_EQ(texts, *c.fields) << c.line.toStdString();
      EXPECT_TRUE(fields[0].isEmpty());
    } catch (const CsvFormatError& error) {
      EXPECT_FALSE(c.fields.has_value()) << c.line.toStdString() << " " << c.n;
      // The exception's own text ends with the line itself. The full stop seen in the import tests
      // is not part of it, and an import failing on an empty line shows none.
      EXPECT_EQ(QString::fromUtf8(error.what()), "CSV format error...Data string = " + c.line);
    }
  }
}

// The array is reused without clearing between lines. The second line has an empty field 2, which
// must replace the view of "another long text" left there by the first. Both lines are named
// variables because the views point into them.
TEST(SplitCsvLine, OneArrayServesLineAfterLine) {
  std::vector<QStringView> fields(3);
  const QString first = "long text,another long text";
  const QString second = "1,";
  SplitCsvLine(first, 2, fields);
  SplitCsvLine(second, 2, fields);
  EXPECT_EQ(fields[1], u"1");
  EXPECT_TRUE(fields[2].isNull());
}

class CsvImport : public testing::TestWithParam<ImportCase> {};

TEST_P(CsvImport, GivesTheGrid) {
  const ImportCase& c = GetParam();
  Worksheet sheet = UserSheet();
  // The import must run before Shown is asked for the grid. On a format error the expected grid is
  // the partly filled one, not the one the user had.
  EXPECT_EQ(ImportError(sheet, Fixture(c.fixture)), c.error);
  EXPECT_EQ(Describe(Shown(sheet)), Describe(c.after));
}

// The count of variables comes from the second line and the label line is then split by it: four
// labels over two data fields give "a" and "b,c,d", and a single label over two is the error. A
// file with no second line counts as one variable, and it still gets one empty observation.
INSTANTIATE_TEST_SUITE_P(
    Files, CsvImport,
    testing::Values(
        // n from line 2; the empty field; the last field takes the rest of the line.
        ImportCase{"csv_worked_example.csv",
                   "",
                   {{"", "変数 1", "変数 2", "変数 3"},
                    {" 変数ラベル", "item1", "item2", "item3"},
                    {" 1番目", "4", "5", "3"},
                    {" 2番目", "3", "", "4"},
                    {" 3番目", "5", "5", "4,6"}}},
        ImportCase{"csv_label_line_more_commas.csv",
                   "",
                   {{"", "変数 1", "変数 2"},
                    {" 変数ラベル", "a", "b,c,d"},
                    {" 1番目", "1", "2"},
                    {" 2番目", "3", "4"}}},
        // The format error on the label line: the columns and their titles only.
        ImportCase{"csv_label_line_fewer_commas.csv",
                   "CSV format error...Data string = a.",
                   {{"", "変数 1", "変数 2"}, {" 変数ラベル", "old a", "old b"}, {"1番目", "s1", "s2"}}},
        ImportCase{"csv_data_line_ends_in_comma_two_fields.csv",
                   "",
                   {{"", "変数 1", "変数 2"},
                    {" 変数ラベル", "a", "b"},
                    {" 1番目", "1", "2"},
                    {" 2番目", "1", "2,"}}},
        ImportCase{"csv_data_line_ends_in_comma_three_fields.csv",
                   "",
                   {{"", "変数 1", "変数 2", "変数 3"},
                    {" 変数ラベル", "a", "b", "c"},
                    {" 1番目", "1", "2", "3"},
                    {" 2番目", "1", "2", ""}}},
        // The empty last line is a format error (no full stop after the blank), after every real
        // observation has been placed.
        ImportCase{"csv_trailing_empty_line.csv",
                   "CSV format error...Data string = ",
                   {{"", "変数 1", "変数 2"},
                    {" 変数ラベル", "a", "b"},
                    {" 1番目", "1", "2"},
                    {" 2番目", "3", "4"}}},
        ImportCase{"csv_trailing_empty_line_one_field.csv",
                   "",
                   {{"", "変数 1"}, {" 変数ラベル", "a"}, {" 1番目", "1"}, {" 2番目", "2"}, {" 3番目", ""}}},
        // Quote characters are ordinary characters.
        ImportCase{"csv_quotes.csv",
                   "",
                   {{"", "変数 1", "変数 2", "変数 3"},
                    {" 変数ラベル", "\"x", "y\"", "z"},
                    {" 1番目", "\"1", "5\"", "2"},
                    {" 2番目", "3", "\"4\"", "5"}}},
        // Full-width commas separate nothing: one variable.
        ImportCase{"csv_full_width_commas.cp932",
                   "",
                   {{"", "変数 1"}, {" 変数ラベル", "ａ，ｂ"}, {" 1番目", "１，２"}, {" 2番目", "３，４"}}},
        ImportCase{"csv_one_line.csv", "", {{"", "変数 1"}, {" 変数ラベル", "only,line"}, {" 1番目", ""}}}),
    [](const testing::TestParamInfo<ImportCase>& info) {
      std::string name = info.param.fixture;
      // Test names may hold only letters, digits and underscores, so the "csv_" prefix and the
      // extension are cut off: in "csv_quotes.csv" the dot is at 10, and 6 characters from
      // position 4 give "quotes". Fixture names must stay unique without their extension.
      return name.substr(4, name.find('.') - 4);
    });

class CsvFile : public testing_files::ScratchFolderTest {};

TEST_F(CsvFile, FormatErrorOnALaterDataLineKeepsTheObservationsBeforeIt) {
  Write(Path("data.csv"), "a,b\r\n1,2\r\n3,4\r\n5\r\n7,8\r\n");
  Worksheet sheet = UserSheet();
  // Rows 4 and 5 are where the failing line "5" and the line "7,8" after it would have gone.
  sheet.SetCell(1, 4, "kept");
  sheet.SetCell(2, 5, "kept too");
  EXPECT_EQ(ImportError(sheet, Path("data.csv")), "CSV format error...Data string = 5.");
  EXPECT_EQ(
      Describe(Shown(sheet)),
      Describe(
          {{"", "変数 1", "変数 2"}, {" 変数ラベル", "a", "b"}, {" 1番目", "1", "2"}, {" 2番目", "3", "4"}}));
  // Growing the grid again brings the rows below the import back into view. The old texts are
  // still there and the title cell of row 4 is empty, so the failing line wrote nothing before it
  // was rejected and the line after it was never placed.
  sheet.SetRowCount(6);
  EXPECT_EQ(sheet.Cell(1, 4), "kept");
  EXPECT_EQ(sheet.Cell(2, 5), "kept too");
  EXPECT_EQ(sheet.Cell(0, 4), "");
}

// The message has to carry the decoded text, not the bytes: 0x82 0xA0 in CP932 must appear as あ,
// both alone and between ASCII characters.
TEST_F(CsvFile, FormatErrorQuotesTheLineAsReadWhateverItsCharacters) {
  const struct {
    std::string line; // in CP932
    QString message;
  } cases[] = {
      {"5", "CSV format error...Data string = 5."},
      {"\x82\xa0", "CSV format error...Data string = あ."},
      {"x\x82\xa0 y", "CSV format error...Data string = xあ y."},
  };
  for (const auto& c : cases) {
    Write(Path("data.csv"), "a,b\r\n1,2\r\n" + c.line + "\r\n3,4\r\n");
    Worksheet sheet = UserSheet();
    EXPECT_EQ(ImportError(sheet, Path("data.csv")), c.message);
    // Title, label and the one observation before the bad line; the good line after it is not read
    // in.
    EXPECT_EQ(sheet.RowCount(), 3) << c.message.toStdString();
    EXPECT_EQ(sheet.Cell(2, 2), "2");
  }
}

TEST_F(CsvFile, ManyDistinctShortFieldsAreEachKeptAsRead) {
  // Short fields met before are handed out again, others take their places; none may come back
  // as another. Lines of ASCII alone are split as read, the others once decoded: fields up to ten
  // characters long, some of them Latin-1 beyond ASCII, must come out the same either way.
  std::mt19937 random(13);
  // The ASCII comma is left out because it would add separators; the full-width one is in, since
  // it must not separate. With é among the characters the file is written and read as UTF-8.
  const QString alphabet = "0123456789.-abあ，\"é";
  std::vector<QString> fields;
  QString text = "a,b,c,d\r\n";
  for (int j = 0; j < 3000; ++j) {
    for (int k = 0; k < 4; ++k) {
      QString field;
      // Lengths run from 0 to 10, so empty fields occur as well.
      const int length = static_cast<int>(random() % 11);
      for (int i = 0; i < length; ++i)
        field += alphabet[static_cast<qsizetype>(random() % alphabet.size())];
      fields.push_back(field);
      text += field + (k < 3 ? "," : "\r\n");
    }
  }
  Write(Path("data.csv"), CodePage::Utf8().Encode(text));
  Worksheet sheet = UserSheet();
  ASSERT_EQ(ImportError(sheet, Path("data.csv"), CodePage::Utf8()), "");
  // 3000 observations below the title and label rows. Field i then sits in column i % 4 + 1 and
  // row i / 4 + 2: field 5 is in column 2, row 3.
  ASSERT_EQ(sheet.RowCount(), 3002);
  for (std::size_t i = 0; i < fields.size(); ++i)
    ASSERT_EQ(sheet.Cell(static_cast<int>(i % 4) + 1, static_cast<int>(i / 4) + 2), fields[i]) << i;
}

// Same outcome as a file with a label line only: without a second line to count from there is one
// variable, here with an empty label.
TEST_F(CsvFile, EmptyFileGivesOneVariableAndOneEmptyObservation) {
  Write(Path("empty.csv"), "");
  Worksheet sheet = UserSheet();
  EXPECT_EQ(ImportError(sheet, Path("empty.csv")), "");
  EXPECT_EQ(Describe(Shown(sheet)), Describe({{"", "変数 1"}, {" 変数ラベル", ""}, {" 1番目", ""}}));
}

// The second variant drops the final two bytes, the last CR LF. A missing line end must not lose
// the last observation, and a present one must not add an empty one.
TEST_F(CsvFile, LinesEndedByLfAloneOrNotAtAllReadAsWithCrLf) {
  const std::string crlf = Content(Fixture("csv_worked_example.csv"));
  Worksheet expected = UserSheet();
  ASSERT_EQ(ImportError(expected, Fixture("csv_worked_example.csv")), "");
  for (const std::string& bytes :
       {testing_files::Replace(crlf, "\r\n", "\n"), crlf.substr(0, crlf.size() - 2)}) {
    Write(Path("data.csv"), bytes);
    Worksheet sheet = UserSheet();
    EXPECT_EQ(ImportError(sheet, Path("data.csv")), "");
    EXPECT_EQ(Describe(Shown(sheet)), Describe(Shown(expected)));
  }
}

// The file has to be opened before the grid is touched, or the user's data would be gone with
// nothing to replace it.
TEST_F(CsvFile, MissingFileLeavesTheWorksheet) {
  Worksheet sheet = UserSheet();
  EXPECT_EQ(ImportError(sheet, Path("missing.csv")), "ファイルが見つかりません.");
  EXPECT_EQ(Describe(Shown(sheet)), Describe(kUserGrid));
}

TEST_F(CsvFile, ExportWritesLabelsAndValuesExactlyAsTheCellsHoldThem) {
  // The cell holding one blank is written as one blank; titles are not written.
  const Worksheet sheet = SheetOf({{"", "変数 1", "変数 2"},
                                   {" 変数ラベル", "height", "weight"},
                                   {"1番目", "170", "60"},
                                   {"2番目", "165", " "}});
  ExportCsvFile(sheet, Path("out.csv"), TextSettings{CodePage::Cp932(), QLatin1Char('.')});
  EXPECT_EQ(Content(Path("out.csv")), "height,weight\r\n170,60\r\n165, \r\n");
}

// Each row becomes one line even when its only cell is empty, hence two bare line ends for one
// unlabelled variable with one empty observation. Without variables no line is written at all,
// although the grid has two observations.
TEST_F(CsvFile, ExportOfTheShapesWithoutObservationsOrVariables) {
  const struct {
    Grid grid;
    std::string bytes;
  } cases[] = {
      {{{"", "変数 1", "変数 2"}, {" 変数ラベル", "height", "weight"}}, "height,weight\r\n"},
      {{{""}, {" 変数ラベル"}, {" 1番目"}, {" 2番目"}}, ""},
      {{{"", "変数 1"}, {" 変数ラベル", ""}, {" 1番目", ""}}, "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    ExportCsvFile(SheetOf(c.grid), Path("out.csv"), TextSettings{CodePage::Cp932(), QLatin1Char('.')});
    EXPECT_EQ(Content(Path("out.csv")), c.bytes) << Describe(c.grid);
  }
}

// The one shape here that does not survive the round trip: the exported file has no data line to
// count fields from, so both labels come back joined as the label of a single variable.
TEST_F(CsvFile, ExportWithoutObservationsImportsAsOneVariable) {
  ExportCsvFile(SheetOf({{"", "変数 1", "変数 2"}, {" 変数ラベル", "height", "weight"}}), Path("out.csv"),
                TextSettings{CodePage::Cp932(), QLatin1Char('.')});
  Worksheet sheet = UserSheet();
  EXPECT_EQ(ImportError(sheet, Path("out.csv")), "");
  EXPECT_EQ(Describe(Shown(sheet)),
            Describe({{"", "変数 1"}, {" 変数ラベル", "height,weight"}, {" 1番目", ""}}));
}

// Values are texts throughout, so "3.50", "1e1" and "-0" must return unchanged rather than as
// numbers, along with outer blanks, quotes and full-width digits.
TEST_F(CsvFile, ExportThenImportRestoresEveryLabelAndValue) {
  const Grid grid = {{"", "変数 1", "変数 2", "変数 3"},
                     {" 変数ラベル", "身長 (cm)", "", " 体重 "},
                     {"1番目", "170", "3.50", " "},
                     {"2番目", "", "1e1", "６０"},
                     {"3番目", "\"q\"", "abc", "-0"}};
  for (const CodePage& page : {CodePage::Cp932(), CodePage::Utf8()}) {
    ExportCsvFile(SheetOf(grid), Path("out.csv"), TextSettings{page, QLatin1Char('.')});
    Worksheet sheet = UserSheet();
    ASSERT_EQ(ImportError(sheet, Path("out.csv"), page), "") << page.Name();
    Grid expected = grid;
    // Row titles are not in the file; the import writes its own, with a leading blank. Only the
    // observation rows, from 2 on, differ in this.
    for (std::size_t r = 2; r < expected.size(); ++r)
      expected[r][0] = " " + expected[r][0];
    EXPECT_EQ(Describe(Shown(sheet)), Describe(expected)) << page.Name();
  }
}

// The import ends a file at a byte 0x1A: a worksheet with the character in a cell would read back
// cut there without a word, so the export refuses it, naming the first such cell, and writes
// nothing. The earlier file stays as it was.
TEST_F(CsvFile, ExportRefusesACellHoldingTheEndOfDataCharacter) {
  const QString z = QString(QChar(0x1A));
  // Labels are searched before observations, and each row from left to right. In the second case
  // the cell in observation 1, variable 2 is named although variable 1 of observation 2 holds the
  // character too.
  const struct {
    Grid grid;
    QString error;
  } cases[] = {
      {{{"", "変数 1", "変数 2"},
        {" 変数ラベル", "a", "b"},
        {"1番目", "1", "2"},
        {"2番目", "3", "x" + z + "y"}},
       "2 番目 - 第 2 変数に文字 0x1A (Ctrl+Z) があります: CSV "
       "ファイルはこの文字で終わってしまうため、保存しません."},
      // The first in the file's order, line by line.
      {{{"", "変数 1", "変数 2"}, {" 変数ラベル", "a", "b"}, {"1番目", "1", "x" + z}, {"2番目", z, "2"}},
       "1 番目 - 第 2 変数に文字 0x1A (Ctrl+Z) があります: CSV "
       "ファイルはこの文字で終わってしまうため、保存しません."},
      {{{"", "変数 1", "変数 2"}, {" 変数ラベル", "a" + z, "b"}, {"1番目", z, "2"}},
       "第 1 変数のラベルに文字 0x1A (Ctrl+Z) があります: CSV "
       "ファイルはこの文字で終わってしまうため、保存しません."},
  };
  for (const CodePage& page : {CodePage::Cp932(), CodePage::Utf8()}) {
    for (const auto& c : cases) {
      // Written afresh for each case, so the comparison below shows that this very export left the
      // old bytes alone.
      Write(Path("out.csv"), "old\r\n");
      EXPECT_EQ(ErrorBoxTextOf([&] {
                  ExportCsvFile(SheetOf(c.grid), Path("out.csv"), TextSettings{page, QLatin1Char('.')});
                }),
                c.error)
          << page.Name();
      EXPECT_EQ(Content(Path("out.csv")), "old\r\n");
      // The same export to a path that does not exist yet: the refusal must come before the file
      // is created, not only before it is filled.
      EXPECT_EQ(ErrorBoxTextOf([&] {
                  ExportCsvFile(SheetOf(c.grid), Path("new.csv"), TextSettings{page, QLatin1Char('.')});
                }),
                c.error);
      EXPECT_FALSE(QFile::exists(Path("new.csv"))) << "nothing is written";
    }
  }
}

// The export must fail when it opens the target, before the old content is cut off, so the bytes
// are compared again once the reader has closed.
TEST_F(CsvFile, ExportOverAFileTheProgramIsReadingFails) {
  const QString path = Path("held.csv");
  Write(path, "old\r\n");
  TextFile held(CodePage::Cp932());
  held.OpenForReading(path);
  try {
    ExportCsvFile(SheetOf({{"", "変数 1"}, {" 変数ラベル", "x"}}), path,
                  TextSettings{CodePage::Cp932(), QLatin1Char('.')});
    FAIL() << "no error";
  } catch (const InputOutputError& error) {
    EXPECT_EQ(error.code(), InputOutputError::SharingViolation);
  }
  held.CloseTextFile();
  EXPECT_EQ(Content(path), "old\r\n");
}

} // namespace
} // namespace alphacalc
