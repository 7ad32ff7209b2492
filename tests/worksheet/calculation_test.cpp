#include "worksheet/calculation.h"

#include <cmath>
#include <cstring>
#include <new>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "stats/arithmetic_fault.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/worksheet_grid.h"
#include "textio/errors.h"
#include "textio/number_text.h"

namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::Fixture;
using testing_files::ReportLines;
using testing_files::Write;
using testing_grid::DataSheet;

Worksheet WorkedExample() {
  return DataSheet({"Q1", "Q2", "Q3"}, {{"2", "3", "4"}, {"4", "4", "5"}, {"3", "5", "6"}, {"5", "4", "3"}});
}

// The report's bytes as they are expected: the lines, each ended by CR LF, in the code page.
std::string ReportOf(const QStringList& lines, const CodePage& page = CodePage::Cp932()) {
  std::string bytes;
  for (const QString& line : lines)
    bytes += page.Encode(line) + "\r\n";
  return bytes;
}

class CalculationTest : public testing_files::ScratchFolderTest {
 protected:
  // The message of the error a calculation raises, or "" when it completes.
  static QString RunError(const Worksheet& sheet, const QString& report, QChar separator = '.',
                          const CodePage& page = CodePage::Cp932()) {
    try {
      CalcFromRawData(sheet, report, TextSettings{page, separator}, 2);
    } catch (const std::exception& e) {
      return MessageOf(e);
    }
    return QString();
  }
};

TEST_F(CalculationTest, WorkedExampleByteForByteInBothCodePages) {
  Worksheet sheet = WorkedExample();
  // Texts kept outside the grid (a column and a row that were deleted) are no part of the data.
  sheet.SetCell(4, 1, "Q4");
  sheet.SetCell(4, 2, "abc");
  sheet.SetCell(1, 6, "abc");
  const std::pair<CodePage, const char*> pages[] = {{CodePage::Cp932(), "calc_worked_example_report.cp932"},
                                                    {CodePage::Utf8(), "calc_worked_example_report.utf8"}};
  for (const auto& [page, expected] : pages) {
    const QString report = Path("report.txt");
    // An existing, longer file is replaced.
    Write(report, std::string(5000, 'x'));
    ASSERT_EQ(RunError(sheet, report, '.', page), "") << page.Name();
    EXPECT_EQ(Content(report), Content(Fixture(expected))) << page.Name();
  }
}

TEST_F(CalculationTest, EightVariablesWithAwkwardLabelsAndValuesByteForByte) {
  // Blocks of 7 and 1 in the data, of 5 and 3 in the other sections; an empty label, a label
  // longer than 15 characters, one with blanks and one of full-width characters; values with
  // blanks around them and values typed as 3.50 and 1e1.
  const Worksheet sheet = DataSheet({"Q1", "", "ThisLabelIsLongerThan15", " Q4 ", "Q5", "満足度", "Q7", "Q8"},
                                    {{"1", "2", "3", " 4 ", "5", "3.50", "2", "1"},
                                     {"2", "2", "4", "4", "1e1", "3", "1", "2"},
                                     {"3", "5", "1", "2", "6", "4", "2", "2"},
                                     {"4", "1", "2", "3", "7", "2", "5", "5"}});
  const std::pair<CodePage, const char*> pages[] = {{CodePage::Cp932(), "calc_eight_variables_report.cp932"},
                                                    {CodePage::Utf8(), "calc_eight_variables_report.utf8"}};
  for (const auto& [page, expected] : pages) {
    const QString report = Path("report.txt");
    ASSERT_EQ(RunError(sheet, report, '.', page), "") << page.Name();
    EXPECT_EQ(Content(report), Content(Fixture(expected))) << page.Name();
  }
}

TEST_F(CalculationTest, ObservationNumbersBeyondFourDigitsPushTheirLineRight) {
  std::vector<QStringList> observations;
  for (int i = 1; i <= 10001; ++i)
    observations.push_back({i % 2 == 0 ? "2" : "1", i % 3 == 0 ? "7.25" : "-3"});
  const QString report = Path("report.txt");
  ASSERT_EQ(RunError(DataSheet({"A", "B"}, observations), report), "");
  const QStringList lines = ReportLines(report);
  // The variable list of 3 lines and 2 empty ones, then the heading; observation i is on line 5 + i.
  ASSERT_EQ(lines.size(), 5 + 1 + 10001 + 23);
  EXPECT_EQ(lines[5], "           変数 1      変数 2");
  EXPECT_EQ(lines[5 + 1], "   1          1        -3");
  EXPECT_EQ(lines[5 + 9999], "9999          1      7.25");
  EXPECT_EQ(lines[5 + 10000], "10000          2        -3");
  EXPECT_EQ(lines[5 + 10001], "10001          1        -3");
  EXPECT_EQ(lines[5 + 10002], "");
  EXPECT_EQ(lines[5 + 10004], "平均値 ＝");
}

// Each value of data (converted from sheet, of at most seven variables) holds the number of its
// cell's text on its own, and the report's data section shows it as rendered on its own.
void ExpectEachCellAsAlone(const Worksheet& sheet, const RawData& data, const QString& report) {
  WriteCalculationReport(data, report, TextSettings{CodePage::Cp932(), '.'}, 2);
  const QStringList lines = ReportLines(report);
  // Before the data: the title line, a line per variable, two empty lines and the heading.
  const int first = data.k + 4;
  for (int i = 1; i <= data.N; ++i) {
    QString expected = RightJustify(QString::number(i), 4) + " ";
    for (int j = 1; j <= data.k; ++j) {
      const long double alone = CellToNumber(sheet.Cell(j, i + 1), '.', CodePage::Cp932());
      const long double converted = data.DataMatrix(i, j);
      ASSERT_EQ(std::memcmp(&converted, &alone, 10), 0) << i << ", " << j;
      expected += RightJustify(FormatGeneral(alone, '.'), 10);
    }
    ASSERT_EQ(lines[first + i - 1], expected) << i;
  }
}

// Texts and values repeat in a survey and are converted and rendered once each; every cell must
// still come out exactly as it does on its own, among many distinct texts, texts that differ only
// in their blanks, and texts too long to be kept.
TEST_F(CalculationTest, RepeatedAndDistinctTextsComeOutAsEachCellAlone) {
  QStringList texts = {"0", "-0", "3.5", "3.50", " 3.5", "3.5 ", "1e1", "10", "1234567.5", "-2.25E-7"};
  for (int n = 100; n < 200; ++n) {
    // Texts alike in their first characters: "1.25", "1.251", ..., "1.259".
    texts << QString::number(n / 100.0, 'f', 2);
    for (int d = 1; d <= 9; ++d)
      texts << QString::number(n / 100.0, 'f', 2) + QString::number(d);
  }
  for (int e = -12; e <= 12; ++e) {
    // Values alike in all but their exponent: 0.75 times a power of two.
    texts << QString::number(std::ldexp(0.75, e), 'g', 17);
  }
  std::vector<QStringList> observations;
  unsigned seed = 7;
  for (int i = 0; i < 3000; ++i) {
    QStringList row;
    for (int j = 0; j < 2; ++j) {
      seed = seed * 1103515245u + 12345u;
      row << texts[static_cast<int>((seed >> 8) % static_cast<unsigned>(texts.size()))];
    }
    observations.push_back(row);
  }
  const Worksheet sheet = DataSheet({"A", "B"}, observations);
  const RawData data = ConvertWorksheet(sheet, TextSettings{CodePage::Cp932(), '.'});
  ExpectEachCellAsAlone(sheet, data, Path("report.txt"));
}

// The conversion keeps what it made of each short text, the matrix's code of its number included.
// Past 65,536 distinct numbers the matrix keeps the values themselves, here in the middle of an
// observation, after texts met before were kept with codes: every cell must still hold its own
// number.
TEST_F(CalculationTest, CellsKeepTheirNumbersWhenTheMatrixOutgrowsItsCodes) {
  constexpr int kObservations = 70000;
  const QStringList repeated = {"1", "2", "3", "4", "5", "3.5", " 2", "1e0"};
  std::vector<QStringList> observations;
  for (int i = 0; i < kObservations; ++i) {
    // Column 2 a new number in each observation, columns 1 and 3 a handful of texts again and
    // again, one in a block of its own now and then.
    observations.push_back(
        {repeated[i % repeated.size()], QString::number(i * 0.5, 'f', 1),
         i % 1000 == 0 ? QStringLiteral("2.000000000") : repeated[(i / 3) % repeated.size()]});
  }
  const Worksheet sheet = DataSheet({"A", "B", "C"}, observations);
  const RawData data = ConvertWorksheet(sheet, TextSettings{CodePage::Cp932(), '.'});
  EXPECT_EQ(data.DataMatrix.storage(), ObservationMatrix::Storage::Values);
  // The data section renders the values themselves now.
  ExpectEachCellAsAlone(sheet, data, Path("report.txt"));
}

TEST_F(CalculationTest, DecimalSeparatorOfTheSettingsIsReadAndWritten) {
  const QString report = Path("report.txt");
  ASSERT_EQ(RunError(DataSheet({"A", "B"}, {{"1,5", "1"}, {"2,5", "4"}}), report, ','), "");
  const QStringList lines = ReportLines(report);
  EXPECT_EQ(lines[6], "   1        1,5         1");
  EXPECT_EQ(lines[13], "              2            2,5");
  EXPECT_EQ(lines[19], "              A           0,25           0,75");
  EXPECT_EQ(lines[26], "              A      1,0000000      1,0000000");
  // The alpha field always takes ".".
  EXPECT_EQ(lines.back(), "クロンバックのα係数 =  0.75000");

  // With "," as the separator, "." is no separator.
  EXPECT_EQ(RunError(DataSheet({"A", "B"}, {{"1.5", "1"}, {"2,5", "4"}}), report, ','),
            "データ・エラー ===> 1 番目 - 第 1 変数  ===> 1.5");
}

TEST_F(CalculationTest, LabelsTravelWithTheConvertedData) {
  const Worksheet sheet =
      DataSheet({" Q1 ", "", "Q3"}, {{"2", "3", "4"}, {"4", "4", "5"}, {"3", "5", "6"}, {"5", "4", "3"}});
  const RawData data = ConvertWorksheet(sheet, TextSettings{CodePage::Cp932(), '.'});
  EXPECT_EQ(data.VarLabels, QStringList({"", " Q1 ", "", "Q3"}));
  // A calculation of other data keeps its own labels and leaves these alone.
  const RawData other =
      ConvertWorksheet(DataSheet({"X", "Y"}, {{"1", "2"}}), TextSettings{CodePage::Cp932(), '.'});
  EXPECT_EQ(other.VarLabels, QStringList({"", "X", "Y"}));
  EXPECT_EQ(data.VarLabels, QStringList({"", " Q1 ", "", "Q3"}));

  // The report names the variables by the labels of the data it is given. The correlations were
  // computed apart with python3: r(1,2) = 0.3162278, r(1,3) = -0.4, r(2,3) = 0.6324555.
  const QString report = Path("report.txt");
  WriteCalculationReport(data, report, TextSettings{CodePage::Cp932(), '.'}, 2);
  const QStringList lines = ReportLines(report);
  EXPECT_EQ(lines[1], "      変数 1 ==>  Q1 ");
  EXPECT_EQ(lines[2], "      変数 2 ==> ");
  const qsizetype correlations = lines.indexOf("相関係数 ＝");
  ASSERT_GT(correlations, 0);
  const auto row = [](const QStringList& fields) {
    QString line;
    for (const QString& field : fields)
      line += RightJustify(field, 15);
    return line;
  };
  EXPECT_EQ(lines[correlations + 2], row({" ", " Q1 ", "", "Q3"}));
  EXPECT_EQ(lines[correlations + 3], row({" Q1 ", "1.0000000", "0.3162278", "-0.4000000"}));
  EXPECT_EQ(lines[correlations + 4], row({"", "0.3162278", "1.0000000", "0.6324555"}));
  EXPECT_EQ(lines[correlations + 5], row({"Q3", "-0.4000000", "0.6324555", "1.0000000"}));
}

TEST_F(CalculationTest, FirstCellThatIsNoNumberIsReportedAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::pair<int, int>, QString>> cells; // (variable, observation) := text
    int observation;
    int variable;
    QString message;
  };
  const Case cases[] = {
      {"text", {{{2, 3}, "abc"}}, 3, 2, "データ・エラー ===> 3 番目 - 第 2 変数  ===> abc"},
      {"empty cell", {{{1, 1}, ""}}, 1, 1, "データ・エラー ===> 1 番目 - 第 1 変数  ===> "},
      {"blank of an insertion", {{{3, 2}, " "}}, 2, 3, "データ・エラー ===> 2 番目 - 第 3 変数  ===>  "},
      {"text shown untrimmed",
       {{{1, 4}, "  1,5 "}},
       4,
       1,
       "データ・エラー ===> 4 番目 - 第 1 変数  ===>   1,5 "},
      {"full-width digits", {{{2, 2}, "１２"}}, 2, 2, "データ・エラー ===> 2 番目 - 第 2 変数  ===> １２"},
      // Observation by observation, variable by variable: (3, 1) comes before (1, 2).
      {"first of two",
       {{{1, 2}, "later"}, {{3, 1}, "first"}},
       1,
       3,
       "データ・エラー ===> 1 番目 - 第 3 変数  ===> first"},
  };
  for (const Case& c : cases) {
    Worksheet sheet = WorkedExample();
    for (const auto& [at, text] : c.cells)
      sheet.SetCell(at.first, at.second + 1, text);
    const QString report = Path("report.txt");
    try {
      CalcFromRawData(sheet, report, TextSettings{CodePage::Cp932(), '.'}, 2);
      ADD_FAILURE() << c.name << ": no data error";
    } catch (const DataError& error) {
      EXPECT_EQ(QString::fromUtf8(error.what()), c.message) << c.name;
      EXPECT_EQ(error.observation(), c.observation) << c.name;
      EXPECT_EQ(error.variable(), c.variable) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(report)) << c.name;
  }
}

// Each fault of the statistics ends the report after the sections written before it.
TEST_F(CalculationTest, FaultsLeaveTheSectionsWrittenBeforeThem) {
  const QString invalid = "不正な浮動小数点数演算命令";
  const QString byZero = "0 による浮動小数点数除算";
  const QString blanks15(15, ' ');
  struct Case {
    const char* name;
    Worksheet sheet;
    QString error;
    QStringList report;
  };
  Worksheet noVariable;
  noVariable.SetColCount(1);
  noVariable.SetRowCount(3);
  const Case cases[] = {
      {"no observation (means)",
       DataSheet({"Q1", "Q2", "Q3"}, {}),
       invalid,
       {"変数 =", "      変数 1 ==> Q1", "      変数 2 ==> Q2", "      変数 3 ==> Q3", "", "",
        "           変数 1      変数 2      変数 3"}},
      {"one observation (correlations)",
       DataSheet({"A", "B"}, {{"1", "2"}}),
       invalid,
       {"変数 =", "      変数 1 ==> A", "      変数 2 ==> B", "", "", "           変数 1      変数 2",
        "   1          1         2", "", "", "平均値 ＝", "", "              A              B",
        "              1              2"}},
      {"constant variable (correlations)",
       DataSheet({"A", "B"}, {{"1", "3"}, {"2", "3"}, {"3", "3"}}),
       invalid,
       {"変数 =", "      変数 1 ==> A", "      変数 2 ==> B", "", "", "           変数 1      変数 2",
        "   1          1         3", "   2          2         3", "   3          3         3", "", "",
        "平均値 ＝", "", "              A              B", "              2              3"}},
      {"one variable (alpha)",
       DataSheet({"A"}, {{"1"}, {"2"}, {"3"}, {"6"}}),
       byZero,
       {"変数 =",
        "      変数 1 ==> A",
        "",
        "",
        "           変数 1",
        "   1          1",
        "   2          2",
        "   3          3",
        "   4          6",
        "",
        "",
        "平均値 ＝",
        "",
        "              A",
        "              3",
        "",
        "",
        "共分散 ＝",
        "",
        blanks15 + "              A",
        "              A            3.5",
        "",
        "",
        "相関係数 ＝",
        "",
        blanks15 + "              A",
        "              A      1.0000000"}},
      {"constant sum across variables (alpha)",
       DataSheet({"A", "B"}, {{"1", "3"}, {"2", "2"}, {"3", "1"}}),
       byZero,
       {"変数 =",
        "      変数 1 ==> A",
        "      変数 2 ==> B",
        "",
        "",
        "           変数 1      変数 2",
        "   1          1         3",
        "   2          2         2",
        "   3          3         1",
        "",
        "",
        "平均値 ＝",
        "",
        "              A              B",
        "              2              2",
        "",
        "",
        "共分散 ＝",
        "",
        blanks15 + "              A              B",
        "              A    0.666666667   -0.666666667",
        "              B   -0.666666667    0.666666667",
        "",
        "",
        "相関係数 ＝",
        "",
        blanks15 + "              A              B",
        "              A      1.0000000     -1.0000000",
        "              B     -1.0000000      1.0000000"}},
      {"no variable (alpha)",
       noVariable,
       invalid,
       {"変数 =", "", "",          "     ", "   1 ",  "", "", "平均値 ＝",   "", "",      "",
        "",       "", "共分散 ＝", "",      blanks15, "", "", "相関係数 ＝", "", blanks15}},
  };
  for (const Case& c : cases) {
    const QString report = Path("report.txt");
    EXPECT_EQ(RunError(c.sheet, report), c.error) << c.name;
    EXPECT_EQ(Content(report), ReportOf(c.report)) << c.name;
  }
}

TEST_F(CalculationTest, FaultClosesTheReportSoTheSameFileCanBeCreatedAgain) {
  const QString report = Path("report.txt");
  ASSERT_EQ(RunError(DataSheet({"A", "B"}, {{"1", "2"}}), report), "不正な浮動小数点数演算命令");
  ASSERT_EQ(RunError(WorkedExample(), report), "");
  EXPECT_EQ(Content(report), Content(Fixture("calc_worked_example_report.cp932")));
}

TEST_F(CalculationTest, CalculationLargerThanTheMachineIsRefusedBeforeAnythingIsAllocated) {
  // Covariances and correlations of k variables take 2 k^2 extended reals: a worksheet of a few
  // kilobytes (one observation, k empty cells) can ask for more than the machine's memory.
  const long double memory = static_cast<long double>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGE_SIZE);
  const int k = static_cast<int>(std::sqrt(memory / (2 * sizeof(long double)))) + 1;
  ASSERT_EQ(RunError(WorkedExample(), Path("report.txt")), "");
  Worksheet wide;
  wide.SetColCount(k + 1);
  wide.SetRowCount(3);
  EXPECT_THROW(ConvertWorksheet(wide, TextSettings{CodePage::Cp932(), '.'}), std::bad_alloc);
}

TEST_F(CalculationTest, ReportThatCannotBeCreatedStopsBeforeAnythingIsWritten) {
  const QString report = Path("missing/report.txt");
  try {
    CalcFromRawData(WorkedExample(), report, TextSettings{CodePage::Cp932(), '.'}, 2);
    ADD_FAILURE() << "no error";
  } catch (const InputOutputError& error) {
    EXPECT_EQ(error.code(), InputOutputError::PathNotFound);
  }
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
} // namespace alphacalc
