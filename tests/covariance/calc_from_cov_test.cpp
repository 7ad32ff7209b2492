/*
 * Runs CalcFromCov on covariance matrix files and checks the report it writes, byte for byte or
 * line by line, and the error it raises. Inputs are copied fixtures, short hand-written texts, or
 * matrices from GeneratedMatrix, whose values tell their own row and column. The fixture class
 * keeps them in a temporary folder, new for each test, and RunError turns a run into a message to
 * compare. The reader without a size limit and VarColumnTitle are also tested directly.
 */
#include "covariance/calc_from_cov.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stats/arithmetic_fault.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "textio/errors.h"

namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::Fixture;
using testing_files::Replace;
using testing_files::ReportLines;
using testing_files::Write;

class CalcFromCovTest : public testing::Test {
 protected:
  QString Path(const QString& name) const { return m_dir.filePath(name); }

  // Copies a fixture into the working folder, as the user would pick it.
  QString Input(const QString& fixture) const {
    const QString path = Path(fixture);
    // QFile::copy does not replace an existing file, so a second call for the same fixture in one
    // test returns the path of the first copy.
    QFile::copy(Fixture(fixture), path);
    return path;
  }

  QString InputWith(const std::string& bytes) const {
    Write(Path("matrix.txt"), bytes);
    return Path("matrix.txt");
  }

  // The message of the error a run raises, or "" when it completes.
  static QString RunError(const QString& input, const QString& report,
                          const CodePage& page = CodePage::Cp932()) {
    try {
      CalcFromCov(input, report, TextSettings{page, QLatin1Char('.')});
    } catch (const std::exception& e) {
      return MessageOf(e);
    }
    return QString();
  }

  // A matrix file for n variables in blocks of w columns, element (i, j) = i + j / 100.
  static std::string GeneratedMatrix(int n, int w) {
    // The count line holds n, then w. Two tests replace this exact head with one that claims
    // another size, so a change here must be made there too.
    std::string text = "/* generated\r\n*/\r\n" + std::to_string(n) + " " + std::to_string(w) + "\r\n";
    // Only the lower triangle is written: the block that starts at column c1 also starts at row
    // c1, and row i stops at column i or at the block's end. For n = 3 and w = 2 the first block
    // holds 1.01, then 2.01 2.02, then 3.01 3.02, and the second holds only 3.03.
    for (int c1 = 1; c1 <= n; c1 += w) {
      text += "/* block\r\n*/\r\n";
      for (int i = c1; i <= n; ++i) {
        for (int j = c1; j <= std::min(i, c1 + w - 1); ++j)
          text += std::to_string(i) + "." + (j < 10 ? "0" : "") + std::to_string(j) + " ";
        text += "\r\n";
      }
    }
    return text;
  }

  QTemporaryDir m_dir;
};

TEST_F(CalcFromCovTest, WorkedExampleByteForByteInBothCodePages) {
  const std::pair<CodePage, const char*> pages[] = {{CodePage::Cp932(), "items3_report.cp932"},
                                                    {CodePage::Utf8(), "items3_report.utf8"}};
  for (const auto& [page, expected] : pages) {
    const QString input = Input("items3.txt");
    const QString report = Path("report.txt");
    ASSERT_EQ(RunError(input, report, page), "");
    // The stored report has @INPUT@ where the input's path belongs, since the temporary folder
    // changes from run to run; the path goes in encoded in the page under test.
    EXPECT_EQ(Content(report), Replace(Content(Fixture(expected)), "@INPUT@", page.Encode(input)))
        << page.Name();
  }
}

TEST_F(CalcFromCovTest, EveryLayoutOfTheSameMatrixGivesTheSameReport) {
  for (const char* fixture : {"items3_one_block.txt", "items3_rows_split.txt", "items3_text_after_row.txt",
                              "items3_lf_only.txt", "items3_comment_rules.txt", "items3_width1.txt"}) {
    const QString input = Input(fixture);
    const QString report = Path(QStringLiteral("%1.report").arg(fixture));
    ASSERT_EQ(RunError(input, report), "") << fixture;
    EXPECT_EQ(Content(report),
              Replace(Content(Fixture("items3_report.cp932")), "@INPUT@", input.toStdString()))
        << fixture;
  }
}

TEST_F(CalcFromCovTest, JapanesePathOfTheInputIsWrittenInTheCodePage) {
  const QString input = Path("項目.txt");
  QFile::copy(Fixture("items3.txt"), input);
  ASSERT_EQ(RunError(input, Path("report.txt")), "");
  EXPECT_EQ(ReportLines(Path("report.txt")).front(), "Input Data..." + input);
}

TEST_F(CalcFromCovTest, MatrixWiderThanSevenColumnsIsReportedInBlocksOfSeven) {
  for (int n : {8, 9}) {
    const QString report = Path("report.txt");
    ASSERT_EQ(RunError(InputWith(GeneratedMatrix(n, 3)), report), "") << n;
    const QStringList lines = ReportLines(report);
    // 7 lines of head, two blocks of 1 + n lines with two empty lines between, 2 empty, alpha.
    ASSERT_EQ(lines.size(), 7 + (1 + n) + 2 + (1 + n) + 3) << n;
    EXPECT_EQ(lines[7], "          Var1      Var2      Var3      Var4      Var5      Var6      Var7      ");
    // A row is a title of five characters, then values ten wide with five decimals. The file has
    // no element (1, 2): the 2.01 is (2, 1) mirrored.
    EXPECT_EQ(lines[8], "Var1    1.01000   2.01000   3.01000   4.01000   5.01000   6.01000   7.01000");
    EXPECT_EQ(lines[7 + 1 + n], "");
    EXPECT_EQ(lines[7 + 2 + n], "");
    const int second = 7 + n + 3;
    EXPECT_EQ(lines[second], n == 8 ? "          Var8      " : "          Var8      Var9      ");
    EXPECT_EQ(lines[second + 1], n == 8 ? "Var1    8.01000" : "Var1    8.01000   9.01000");
    EXPECT_EQ(lines[second + 8], n == 8 ? "Var8    8.08000" : "Var8    8.08000   9.08000");
    EXPECT_TRUE(lines.back().startsWith("クロンバックのα係数 =")) << n;
  }
}

TEST_F(CalcFromCovTest, FiftyVariablesAreReadAndReportedInEightBlocks) {
  const QString report = Path("report.txt");
  ASSERT_EQ(RunError(InputWith(GeneratedMatrix(50, 50)), report), "");
  const QStringList lines = ReportLines(report);
  // Seven full blocks hold 49 variables and the eighth holds Var50 alone. A block takes 51 lines
  // and two empty ones follow each but the last, so the eighth starts at 7 + 7 * 53 = 378, and the
  // whole report has 432 lines.
  EXPECT_EQ(lines.size(), 7 + 8 * 51 + 7 * 2 + 3);
  EXPECT_EQ(lines[7 + 7 * 53], "          Var50     ");
  // From variable 10 on the row title fills its five characters.
  EXPECT_EQ(lines[7 + 7 * 53 + 50], "Var50  50.50000");
  EXPECT_EQ(lines[7 + 10], "Var10  10.01000  10.02000  10.03000  10.04000  10.05000  10.06000  10.07000");
}

// Fifty variables are the most CalcFromCov takes. When 51 are refused, the input line and two
// empty lines are already written, and they stay in the file.
TEST_F(CalcFromCovTest, FiftyOneVariablesStopWithTheRangeErrorAfterThreeLines) {
  const QString report = Path("report.txt");
  EXPECT_EQ(RunError(InputWith(GeneratedMatrix(51, 51)), report), "範囲チェックエラー");
  EXPECT_EQ(ReportLines(report), QStringList({"Input Data..." + Path("matrix.txt"), "", ""}));
}

// The item analysis of a matrix file takes any number of variables: 51, and 120 in blocks of 7,
// each element where the file put it and mirrored; a count the data do not bear ends with the
// data, as in the fixed reader.
TEST_F(CalcFromCovTest, MatrixOfAnySizeReadsBeyondFiftyVariables) {
  const auto read = [](const QString& path) {
    TextFile in(CodePage::Cp932());
    in.OpenForReading(path);
    return ReadCovarianceMatrixOfAnySize(in);
  };
  for (const auto& [n, w] : {std::pair{51, 51}, std::pair{120, 7}, std::pair{3, 2}}) {
    const RealMatrix m = read(InputWith(GeneratedMatrix(n, w)));
    ASSERT_EQ(m.Rows(), n);
    ASSERT_EQ(m.Cols(), n);
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= i; ++j) {
        // GeneratedMatrix's element (i, j) is i + j / 100.
        const long double expected =
            std::stold(std::to_string(i) + "." + (j < 10 ? "0" : "") + std::to_string(j));
        ASSERT_EQ(m(i, j), expected) << n << " " << i << " " << j;
        ASSERT_EQ(m(j, i), expected) << n << " " << i << " " << j;
      }
    }
  }
  // The count now claims a million variables over data for sixty. Rows 1 to 60 of the first block
  // read as written, and the data end at row 61, column 1. A full matrix of that size would have
  // 10^12 elements, so the missing data must be met before room for all of them is needed.
  std::string cut = GeneratedMatrix(60, 60);
  cut = Replace(cut, "/* generated\r\n*/\r\n60 60", "/* generated\r\n*/\r\n1000000 60");
  try {
    read(InputWith(cut));
    ADD_FAILURE() << "a matrix read past its data";
  } catch (const std::exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), "行列のデータが途中で終わっています (行 61, 列 1)");
  }
  // With a count of zero no block follows, so the end of the file here is no error.
  EXPECT_EQ(read(InputWith("*/\r\n0 0\r\n")).Rows(), 0);
}

TEST_F(CalcFromCovTest, RangeErrorComesBeforeWhatTheTokenHeld) {
  std::string text = GeneratedMatrix(50, 50);
  // Rows 1 to 50 are complete and abc stands where element (51, 1) would. It is not a number, yet
  // the range error is the one expected.
  text = Replace(text, "/* generated\r\n*/\r\n50 50", "/* generated\r\n*/\r\n51 51") + "abc\r\n";
  EXPECT_EQ(RunError(InputWith(text), Path("report.txt")), "範囲チェックエラー");
}

TEST_F(CalcFromCovTest, FaultsAndErrorsLeaveTheSectionsWrittenBefore) {
  const std::string head = "*/\r\n";
  // The first four cases read well and fault at alpha, after 7 lines of head, the title line and a
  // row for each variable. In the third the elements sum to 1 - 1 - 1 + 1 = 0 but the off-diagonal
  // ones to -2, a nonzero number over zero; in the fourth both sums are 0, and 0 / 0 is an invalid
  // operation. The remaining cases fail while reading, with three lines written.
  struct Case {
    const char* name;
    std::string input;
    QString error;
    int reportLines; // -1: no report file
  } cases[] = {
      {"one variable", head + "1 1\r\n*/\r\n2.5\r\n", "0 による浮動小数点数除算", 7 + 2},
      {"no variable", head + "0 0\r\n", "不正な浮動小数点数演算命令", 7 + 1},
      {"sum zero, off-diagonal not", head + "2 2\r\n*/\r\n1\r\n-1 1\r\n", "0 による浮動小数点数除算", 7 + 3},
      {"sum and off-diagonal zero", head + "2 2\r\n*/\r\n1\r\n0 -1\r\n", "不正な浮動小数点数演算命令", 7 + 3},
      {"no number on the count line", head + "3 x\r\n*/\r\n1\r\n", "入力値が数値ではありません", 3},
      {"no number in a row", head + "2 2\r\n*/\r\n1\r\n0.5 two\r\n", "入力値が数値ではありません", 3},
      {"data ending early", head + "3 3\r\n*/\r\n1\r\n0.5 2\r\n0.3",
       "行列のデータが途中で終わっています (行 3, 列 2)", 3},
      {"data ending at a block's comment", head + "3 2\r\n*/\r\n1\r\n0.5 2\r\n0.3 0.4\r\n/* column 3\r\n",
       "コメントが「*/」で始まる行で閉じられないまま、ファイルが終わっています", 3},
      {"comment never closed", "/* no end\r\n3 3\r\n1\r\n",
       "コメントが「*/」で始まる行で閉じられないまま、ファイルが終わっています", 3},
      {"empty file", "", "コメントが「*/」で始まる行で閉じられないまま、ファイルが終わっています", 3},
      {"block width 0", head + "3 0\r\n*/\r\n1\r\n",
       "1 ブロックの列数 0 が 1 より小さいため、行列を読めません", 3},
      {"block width negative", head + "3 -2\r\n", "1 ブロックの列数 -2 が 1 より小さいため、行列を読めません",
       3},
  };
  for (const Case& c : cases) {
    const QString report = Path("report.txt");
    QFile::remove(report);
    EXPECT_EQ(RunError(InputWith(c.input), report), c.error) << c.name;
    EXPECT_EQ(ReportLines(report).size(), c.reportLines) << c.name;
  }
}

// The input has to be opened before the report is created, or a mistyped path would leave an empty
// report behind.
TEST_F(CalcFromCovTest, MissingInputCreatesNoReport) {
  const QString report = Path("report.txt");
  EXPECT_EQ(RunError(Path("missing.txt"), report), "ファイルが見つかりません");
  EXPECT_FALSE(QFileInfo::exists(report));
}

TEST_F(CalcFromCovTest, InputChosenAgainAsTheReportIsRefusedAndLeftUnchanged) {
  const QString input = Input("items3.txt");
  const std::string before = Content(input);
  try {
    // Called without RunError, which would keep only the message: the exception's type and code
    // matter here.
    CalcFromCov(input, input, TextSettings());
    FAIL() << "no error";
  } catch (const InputOutputError& e) {
    EXPECT_EQ(e.code(), 32);
    EXPECT_EQ(ErrorBoxText(e), "I/O エラー (32)");
  }
  // The refusal has to come before the file is emptied for writing, or the matrix would be lost.
  EXPECT_EQ(Content(input), before);
}

TEST_F(CalcFromCovTest, ExistingReportIsReplaced) {
  const QString report = Path("report.txt");
  Write(report, std::string(5000, 'x'));
  ASSERT_EQ(RunError(Input("items3.txt"), report), "");
  EXPECT_EQ(ReportLines(report).size(), 14);
}

TEST_F(CalcFromCovTest, NegativeAndWideValuesKeepTheirFields) {
  const QString report = Path("report.txt");
  ASSERT_EQ(RunError(InputWith("*/\r\n2 2\r\n*/\r\n1\r\n-0.25 123456.5\r\n"), report), "");
  const QStringList lines = ReportLines(report);
  EXPECT_EQ(lines[8], "Var1    1.00000  -0.25000");
  // Ten characters are a minimum, not a limit: 123456.50000 has twelve, so it is written whole and
  // touches the value before it.
  EXPECT_EQ(lines[9], "Var2   -0.25000123456.50000");
}

// A title longer than its width is kept whole, so Var123 in a width of 5 takes six characters.
TEST(VarColumnTitle, PadsOnTheRightAndNeverCuts) {
  EXPECT_EQ(VarColumnTitle(1, 10), "Var1      ");
  EXPECT_EQ(VarColumnTitle(3, 5), "Var3 ");
  EXPECT_EQ(VarColumnTitle(12, 5), "Var12");
  EXPECT_EQ(VarColumnTitle(123, 5), "Var123");
  EXPECT_EQ(VarColumnTitle(-4, 6), "Var-4 ");
}

} // namespace
} // namespace alphacalc
