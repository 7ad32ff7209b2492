#include "worksheet/text_import.h"

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/qt_printers.h"
#include "support/worksheet_grid.h"
#include "textio/errors.h"
#include "textio/number_text.h"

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
using testing_grid::Shown;
using testing_grid::UserSheet;

// The error box's text of what the import raised, or "" when it completed.
QString ImportError(Worksheet& sheet, const QString& path, QChar separator = '.',
                    const CodePage& page = CodePage::Cp932()) {
  return ErrorBoxTextOf([&] { ImportTextFile(sheet, path, TextSettings{page, separator}); });
}

class TextImport : public testing::TestWithParam<ImportCase> {};

TEST_P(TextImport, GivesTheGridOfItsStages) {
  const ImportCase& c = GetParam();
  Worksheet sheet = UserSheet();
  EXPECT_EQ(ImportError(sheet, Fixture(c.fixture)), c.error);
  EXPECT_EQ(Describe(Shown(sheet)), Describe(c.after));
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextImport,
    testing::Values(
        // Titles with their leading blank; 3.5 and 1e1 as FormatGeneral renders them; the corner
        // and the title of the label row untouched.
        ImportCase{"text_worked_example.txt",
                   "",
                   {{"", "変数 1", "変数 2", "変数 3"},
                    {" 変数ラベル", "Q1 satisfaction", "Q2 effort", "Q3 interest"},
                    {" 1番目", "4", "5", "3"},
                    {" 2番目", "3", "4", "4"},
                    {" 3番目", "5", "5", "4"},
                    {" 4番目", "2", "3.5", "10"}}},
        // Case numbers 7, 0, 3 and -0 are observations; empty and blank lines among the data are
        // skipped; the text after the count is ignored.
        ImportCase{"text_case_numbers_zero_unordered.txt",
                   "",
                   {{"", "変数 1", "変数 2"},
                    {" 変数ラベル", "a", "b"},
                    {" 1番目", "1", "2"},
                    {" 2番目", "3", "4"},
                    {" 3番目", "5", "6"},
                    {" 4番目", "7", "8"}}},
        // " */" and "*" do not end the block; "*/" does.
        ImportCase{
            "text_comment_end_rules.txt", "", {{"", "変数 1"}, {" 変数ラベル", "only"}, {" 1番目", "5"}}},
        // No observation at all: RowCount 2.
        ImportCase{
            "text_end_mark_after_labels.txt", "", {{"", "変数 1", "変数 2"}, {" 変数ラベル", "a", "b"}}},
        // Both passes find the data after the labels, whatever empty lines stand before the count.
        ImportCase{"text_empty_line_before_count.txt",
                   "",
                   {{"", "変数 1", "変数 2"},
                    {" 変数ラベル", "label one", "label two"},
                    {" 1番目", "10", "20"},
                    {" 2番目", "30", "40"}}},
        ImportCase{"text_surplus_values.txt",
                   "",
                   {{"", "変数 1", "変数 2"},
                    {" 変数ラベル", "a", "b"},
                    {" 1番目", "1", "2"},
                    {" 2番目", "5", "6"}}},
        // The data ends with the file; the last line has no line end.
        ImportCase{"text_no_end_mark.txt",
                   "",
                   {{"", "変数 1", "変数 2"},
                    {" 変数ラベル", "a", "b"},
                    {" 1番目", "1", "2"},
                    {" 2番目", "3", "4"}}},
        // A count of 0: one column; the data lines are counted and titled all the same.
        ImportCase{"text_count_zero.txt", "", {{""}, {" 変数ラベル"}, {" 1番目"}, {" 2番目"}}},
        // Observation 2 lacks its third value, which is not taken from the next line: the error
        // comes after the stages before it and the values before it.
        ImportCase{"text_too_few_values.txt",
                   "2 番目のデータの行に 変数 3 の値がありません.",
                   {{"", "変数 1", "変数 2", "変数 3"},
                    {" 変数ラベル", "a", "b", "c"},
                    {" 1番目", "1", "2", "3"},
                    {" 2番目", "4", "5", ""},
                    {" 3番目", "stale", "", ""}}},
        // Errors before the worksheet changes.
        ImportCase{"text_comment_not_closed.txt",
                   "コメントが「*/」で始まる行で閉じられないまま、ファイルが終わっています.", kUserGrid},
        ImportCase{"text_count_beyond_labels.txt",
                   "変数の数 2147483646 に対して、変数ラベルの行が 2 行しかありません.", kUserGrid},
        // A case number that is no number ends the first pass: columns, titles and labels only.
        ImportCase{
            "text_case_number_no_number.txt",
            "入力値が数値ではありません.",
            {{"", "変数 1", "変数 2", "変数 3"}, {" 変数ラベル", "a", "b", "c"}, {"1番目", "s1", "s2", ""}}},
        // A value that is no number ends the second pass: the rows and every value before it.
        ImportCase{"text_value_no_number.txt",
                   "入力値が数値ではありません.",
                   {{"", "変数 1", "変数 2"},
                    {" 変数ラベル", "a", "b"},
                    {" 1番目", "1", "2"},
                    {" 2番目", "3", ""},
                    {" 3番目", "stale", ""}}}),
    [](const testing::TestParamInfo<ImportCase>& info) {
      std::string name = info.param.fixture;
      name = name.substr(5, name.find('.') - 5);
      return name;
    });

class TextImportFile : public testing_files::ScratchFolderTest {
 protected:
  QString FileWith(const std::string& bytes) const {
    Write(Path("data.txt"), bytes);
    return Path("data.txt");
  }
};

TEST_F(TextImportFile, LineEndsAndEndOfDataReadAsTheWorkedExample) {
  const std::string crlf = Content(Fixture("text_worked_example.txt"));
  const std::string variants[] = {
      testing_files::Replace(crlf, "\r\n", "\n"),
      crlf.substr(0, crlf.find("-1")) + "\x1a" + "5 1 1 1\r\n-1\r\n", // 0x1A ends the data
      crlf + "5 9 9 9\r\n",                                           // after the end mark
  };
  Worksheet expected = UserSheet();
  ASSERT_EQ(ImportError(expected, Fixture("text_worked_example.txt")), "");
  for (const std::string& bytes : variants) {
    Worksheet sheet = UserSheet();
    EXPECT_EQ(ImportError(sheet, FileWith(bytes)), "") << bytes;
    EXPECT_EQ(Describe(Shown(sheet)), Describe(Shown(expected))) << bytes;
  }
}

TEST_F(TextImportFile, MalformedFilesEndWithoutHanging) {
  const struct {
    std::string bytes;
    QString error;
    int colCount, rowCount;
  } cases[] = {
      {"", "コメントが「*/」で始まる行で閉じられないまま、ファイルが終わっています.", 3, 3},
      {"/* only a comment\r\n", "コメントが「*/」で始まる行で閉じられないまま、ファイルが終わっています.", 3,
       3},
      {"*/", "", 1, 2}, // no count: 0 variables, no data
      {"*/\r\n1\r\n", "変数の数 1 に対して、変数ラベルの行が 0 行しかありません.", 3, 3},
      {"*/\r\n1\r\nx\r\n1\r\n", "1 番目のデータの行に 変数 1 の値がありません.", 2, 3},
      {"*/\r\nmany\r\n", "入力値が数値ではありません.", 3, 3},
      {"*/\r\n-2147483648\r\n1 2\r\n", "", 1, 3},
      // An observation over two lines: the first is short.
      {"*/\r\n2\r\na\r\nb\r\n1 1\r\n2\r\n-1\r\n", "1 番目のデータの行に 変数 2 の値がありません.", 3, 4},
  };
  for (const auto& c : cases) {
    Worksheet sheet = UserSheet();
    EXPECT_EQ(ImportError(sheet, FileWith(c.bytes)), c.error) << c.bytes;
    EXPECT_EQ(sheet.ColCount(), c.colCount) << c.bytes;
    EXPECT_EQ(sheet.RowCount(), c.rowCount) << c.bytes;
  }
}

TEST_F(TextImportFile, LongTokensAreCutAsReadRealCutsThem) {
  // 70 digits: the first 64 are one value, the other 6 the next.
  const std::string digits = "1" + std::string(63, '0');
  Worksheet sheet = UserSheet();
  ASSERT_EQ(ImportError(sheet, FileWith("*/\r\n2\r\na\r\nb\r\n1 " + digits + "123456\r\n-1\r\n")), "");
  EXPECT_EQ(sheet.Cell(1, 2), "1E63");
  EXPECT_EQ(sheet.Cell(2, 2), "123456");
}

TEST_F(TextImportFile, EveryValueIsRenderedAsFormatGeneralRendersItsToken) {
  // Many distinct short tokens, repeated and in varied spellings, so that renderings met before
  // are handed out again and others take their places.
  std::mt19937 random(11);
  const char* spellings[] = {"007", "3.50", "1e1", "-0", "+2", ".5", "5.", "1E-5", "123456789", "1234567890"};
  std::string text = "*/\r\n3\r\na\r\nb\r\nc\r\n";
  std::vector<std::string> tokens;
  for (int j = 1; j <= 3000; ++j) {
    text += std::to_string(j);
    for (int k = 0; k < 3; ++k) {
      const int pick = static_cast<int>(random() % 40);
      tokens.push_back(pick < 10 ? spellings[pick]
                                 : std::to_string(random() % 5000) + (pick % 2 ? ".25" : ""));
      text += " " + tokens.back();
    }
    text += "\r\n";
  }
  Worksheet sheet = UserSheet();
  ASSERT_EQ(ImportError(sheet, FileWith(text + "-1\r\n"), ','), "");
  ASSERT_EQ(sheet.RowCount(), 3002);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const int row = static_cast<int>(i / 3) + 2;
    const int col = static_cast<int>(i % 3) + 1;
    ASSERT_EQ(sheet.Cell(col, row), FormatGeneral(*ParseRealToken(tokens[i]), ',')) << tokens[i];
  }
}

TEST_F(TextImportFile, ValuesUseTheDecimalSeparatorOfTheSettings) {
  Worksheet sheet = UserSheet();
  ASSERT_EQ(ImportError(sheet, Fixture("text_worked_example.txt"), ','), "");
  EXPECT_EQ(sheet.Cell(2, 5), "3,5");
  EXPECT_EQ(sheet.Cell(3, 5), "10");
}

TEST_F(TextImportFile, LabelsAreDecodedFromTheCodePage) {
  const std::string cp932 = Content(Fixture("text_japanese_labels.cp932"));
  const std::string utf8 = CodePage::Utf8().Encode(CodePage::Cp932().Decode(cp932));
  const std::pair<std::string, CodePage> files[] = {{cp932, CodePage::Cp932()}, {utf8, CodePage::Utf8()}};
  for (const auto& [bytes, page] : files) {
    Worksheet sheet = UserSheet();
    ASSERT_EQ(ImportError(sheet, FileWith(bytes), '.', page), "") << page.Name();
    EXPECT_EQ(sheet.Cell(1, 1), "Ｑ１　満足度") << page.Name();
    EXPECT_EQ(sheet.Cell(2, 1), " 努力 (逆転項目)") << page.Name();
    EXPECT_EQ(sheet.Cell(2, 2), "2") << page.Name();
  }
}

TEST_F(TextImportFile, MissingFileLeavesTheWorksheet) {
  Worksheet sheet = UserSheet();
  try {
    ImportTextFile(sheet, Path("missing.txt"), TextSettings{CodePage::Cp932(), '.'});
    FAIL() << "no error";
  } catch (const InputOutputError& error) {
    EXPECT_EQ(error.code(), InputOutputError::FileNotFound);
  }
  EXPECT_EQ(Describe(Shown(sheet)), Describe(kUserGrid));
}

TEST_F(TextImportFile, CellsOutsideTheNewShapeKeepTheirTexts) {
  Worksheet sheet = UserSheet();
  sheet.SetCell(4, 2, "far right");
  sheet.SetCell(1, 9, "far down");
  ASSERT_EQ(ImportError(sheet, Fixture("text_end_mark_after_labels.txt")), "");
  sheet.SetColCount(5);
  sheet.SetRowCount(10);
  EXPECT_EQ(sheet.Cell(4, 2), "far right");
  EXPECT_EQ(sheet.Cell(1, 9), "far down");
  EXPECT_EQ(sheet.Cell(1, 2), "s1");
}

TEST_F(TextImportFile, ImportingTwiceGivesTheSameGrid) {
  // Nothing of the first import leaks into the second within the new shape.
  Worksheet once = UserSheet();
  ASSERT_EQ(ImportError(once, Fixture("text_worked_example.txt")), "");
  Worksheet twice = UserSheet();
  ASSERT_EQ(ImportError(twice, Fixture("text_case_numbers_zero_unordered.txt")), "");
  ASSERT_EQ(ImportError(twice, Fixture("text_worked_example.txt")), "");
  EXPECT_EQ(Describe(Shown(twice)), Describe(Shown(once)));
}

} // namespace
} // namespace alphacalc
