#include "items/item_analysis.h"
#include "items/item_inputs.h"

#include <cmath>
#include <stdexcept>
#include <tuple>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "items/item_report.h"
#include "items/note_words.h"
#include "stats/arithmetic_fault.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/worksheet_grid.h"
#include "worksheet/calculation.h"
#include "worksheet/csv.h"

namespace alphacalc {
namespace {

using testing_files::Fixture;
using testing_files::FixtureOf;

const TextSettings kSettings{CodePage::Utf8(), QLatin1Char('.')};

Worksheet Imported(const QString& csvName) {
  Worksheet sheet;
  sheet.Initialise();
  ImportCsvFile(sheet, Fixture(csvName), TextSettings{CodePage::Utf8(), QLatin1Char('.')});
  return sheet;
}

using testing_grid::LabelledSheet;

QJsonObject JsonOf(const ItemAnalysis& analysis) {
  const QStringList lines = ItemAnalysisLines(analysis, ItemsFormat::Json, kSettings);
  EXPECT_EQ(lines.size(), 1);
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(lines.join(QString()).toUtf8(), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  return document.object();
}

QJsonObject ExpectedJson(const QString& name) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(testing_files::Content(Fixture(name)))).object();
}

// Every member of expected is in actual: nulls where expected is null, equal texts, and numbers
// within tolerance relative to the larger of the expected magnitude and 1.
void ExpectAgrees(const QJsonValue& actual, const QJsonValue& expected, double tolerance,
                  const QString& where) {
  SCOPED_TRACE(where.toStdString());
  switch (expected.type()) {
  case QJsonValue::Null:
    EXPECT_TRUE(actual.isNull()) << "expected null, got " << actual.toDouble();
    break;
  case QJsonValue::Double:
    ASSERT_TRUE(actual.isDouble()) << "expected a number";
    EXPECT_LE(std::abs(actual.toDouble() - expected.toDouble()),
              tolerance * std::max(std::abs(expected.toDouble()), 1.0))
        << "actual " << actual.toDouble() << ", expected " << expected.toDouble();
    break;
  case QJsonValue::String:
    EXPECT_EQ(actual.toString(), expected.toString());
    break;
  case QJsonValue::Array: {
    const QJsonArray a = actual.toArray(), e = expected.toArray();
    ASSERT_EQ(a.size(), e.size());
    for (qsizetype i = 0; i < e.size(); ++i)
      ExpectAgrees(a[i], e[i], tolerance, where + QStringLiteral("[%1]").arg(i));
    break;
  }
  case QJsonValue::Object: {
    // The outputs grew members of the reliability figures (tested in reliability_output_test.cpp);
    // the expected ones are all there, with their values.
    const QJsonObject a = actual.toObject(), e = expected.toObject();
    for (const QString& key : e.keys()) {
      EXPECT_TRUE(a.contains(key)) << key.toStdString();
      ExpectAgrees(a[key], e[key], tolerance, where + QLatin1Char('.') + key);
    }
    break;
  }
  default:
    FAIL() << "unexpected JSON type";
  }
}

// The reference values are those of tests/items/reference/items_reference.py, written from the
// textbook definitions without the program's code: exact rational arithmetic, square roots and F
// quantiles with mpmath at 50 digits (the quantile by bisection on the regularized incomplete
// beta). Spot checks against printed tables and hand calculation are in the tests below.
struct ReferenceCase {
  const char* name;
  const char* input; // CSV fixture, or a matrix file of tests/covariance/fixtures
  MissingData missing;
  long double level;
  bool matrix;
  std::optional<int> observations;
  const char* expected;
  double tolerance;
};

class ReferenceTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceTest, AgreesWithTheIndependentComputation) {
  const ReferenceCase& c = GetParam();
  const ItemAnalysis analysis =
      c.matrix ? AnalyseCovarianceFile(FixtureOf("covariance", c.input), c.observations, c.level, kSettings)
               : AnalyseWorksheet(Imported(c.input), c.missing, c.level, kSettings);
  ExpectAgrees(JsonOf(analysis), ExpectedJson(c.expected), c.tolerance, QString::fromUtf8(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Items, ReferenceTest,
    testing::Values(
        // Exact references: the analysis is carried in extended precision, JSON gives doubles.
        ReferenceCase{"worked_example",
                      "worked_example.csv",
                      MissingData::Error,
                      0.95L,
                      false,
                      {},
                      "worked_example.expected.json",
                      1e-15},
        ReferenceCase{"two_items",
                      "two_items.csv",
                      MissingData::Error,
                      0.95L,
                      false,
                      {},
                      "two_items.expected.json",
                      1e-15},
        ReferenceCase{"reverse_keyed",
                      "reverse_keyed.csv",
                      MissingData::Error,
                      0.95L,
                      false,
                      {},
                      "reverse_keyed.expected.json",
                      1e-15},
        ReferenceCase{"reverse_keyed_level_90",
                      "reverse_keyed.csv",
                      MissingData::Error,
                      0.90L,
                      false,
                      {},
                      "reverse_keyed_level_90.expected.json",
                      1e-15},
        ReferenceCase{"listwise",
                      "listwise.csv",
                      MissingData::Listwise,
                      0.95L,
                      false,
                      {},
                      "listwise.expected.json",
                      1e-15},
        ReferenceCase{"zero_variance",
                      "zero_variance.csv",
                      MissingData::Error,
                      0.95L,
                      false,
                      {},
                      "zero_variance.expected.json",
                      1e-15},
        ReferenceCase{"matrix_with_n", "items3.txt", MissingData::Error, 0.95L, true, 10,
                      "items3_n10.expected.json", 1e-15},
        ReferenceCase{"matrix_without_n",
                      "items3.txt",
                      MissingData::Error,
                      0.95L,
                      true,
                      {},
                      "items3_no_n.expected.json",
                      1e-15},
        // 300 x 8 three-decimal values; the reference is plain double arithmetic.
        ReferenceCase{"well_conditioned",
                      "well_conditioned.csv",
                      MissingData::Error,
                      0.95L,
                      false,
                      {},
                      "well_conditioned.expected.json",
                      1e-12}),
    [](const testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

// An interval's limit beyond 0 to 1, the range of a reliability, stays as computed and is noted.
// The limits: Feldt's from tests/items/reference/items_reference.py (the *.expected.json files),
// Duhachek's from R psych (tests/reliability/fixtures/*.json).
TEST(ItemAnalysisTest, IntervalLimitsBeyondZeroToOneAreNotedAndKept) {
  const auto beyond = [](const ItemAnalysis& a) {
    std::vector<std::string> notes;
    for (const Note& note : a.reliability.notes) {
      const std::string words = NoteWords(note).toStdString();
      if (words.find("信頼性係数の範囲 (0 ～ 1) の外") != std::string::npos) notes.push_back(words);
    }
    return notes;
  };
  const std::string tail = " は信頼性係数の範囲 (0 ～ 1) の外にあります (計算のまま示します)";
  // The worked example (4 observations): Feldt's lower limit -4.18477, Duhachek's -1.29167 and 1.72025.
  const ItemAnalysis worked =
      AnalyseWorksheet(Imported("worked_example.csv"), MissingData::Error, 0.95L, kSettings);
  EXPECT_EQ(beyond(worked),
            (std::vector<std::string>{"α係数の信頼区間 (Feldt) の下限 -4.18477" + tail,
                                      "α係数の信頼区間 (Duhachek) の下限 -1.29167 と上限 1.72025" + tail}));
  ASSERT_TRUE(worked.ciLower);
  EXPECT_NEAR(static_cast<double>(*worked.ciLower), -4.184770267251513, 1e-14);
  ASSERT_TRUE(worked.reliability.alphaInterval.upper);
  EXPECT_NEAR(*worked.reliability.alphaInterval.upper, 1.72024608916327, 1e-12);
  // The matrix file with 10 observations: Feldt's lower limit -0.40088, Duhachek's upper 1.02557.
  const ItemAnalysis matrix =
      AnalyseCovarianceFile(FixtureOf("covariance", "items3.txt"), 10, 0.95L, kSettings);
  const std::vector<std::string> noted = beyond(matrix);
  ASSERT_GE(noted.size(), 2u);
  EXPECT_EQ(noted[0], "α係数の信頼区間 (Feldt) の下限 -0.40088" + tail);
  EXPECT_EQ(noted[1], "α係数の信頼区間 (Duhachek) の上限 1.02557" + tail);
  // 300 observations: every interval inside (Feldt 0.83370 to 0.88202, Duhachek 0.83792 to 0.88037).
  EXPECT_TRUE(beyond(AnalyseWorksheet(Imported("well_conditioned.csv"), MissingData::Error, 0.95L, kSettings))
                  .empty());
}

TEST(ItemAnalysisTest, WorkedExampleByHandAndPrintedFTables) {
  const ItemAnalysis a =
      AnalyseWorksheet(Imported("worked_example.csv"), MissingData::Error, 0.95L, kSettings);
  // Covariances (dividing by 4): 1.25 0.25 -0.5 / 0.5 0.5 / 1.25; total 3.5, off-diagonal 0.5.
  EXPECT_NEAR(static_cast<double>(a.alpha), 1.5 * 0.5 / 3.5, 1e-17);
  // Without Q1: total 2.75, off-diagonal 1 -> 2 / 2.75; without Q2: 2 * -1 / 1.5; without Q3: 2 * 0.5 / 2.25.
  const double byHand[] = {8.0 / 11.0, -4.0 / 3.0, 4.0 / 9.0};
  ASSERT_EQ(a.items.size(), 3u);
  for (int j = 0; j < 3; ++j)
    EXPECT_NEAR(static_cast<double>(*a.items[j].alphaIfDeleted), byHand[j], 1e-16) << j;
  // Q3 with Q1 + Q2: covariance -0.5 + 0.5 = 0.
  EXPECT_EQ(*a.items[2].rDrop, 0.0L);
  // Feldt with N - 1 = 3 and (N - 1)(k - 1) = 6: the printed 2.5 % table gives F(0.975; 3, 6) = 6.5988
  // and F(0.975; 6, 3) = 14.735, so F(0.025; 3, 6) = 1 / 14.735.
  EXPECT_NEAR(static_cast<double>(*a.ciLower), 1 - (1 - 3.0 / 14) * 6.5988, 1e-4);
  EXPECT_NEAR(static_cast<double>(*a.ciUpper), 1 - (1 - 3.0 / 14) / 14.735, 1e-5);
}

TEST(ItemAnalysisTest, ScaleAlphaIsTheCalculationReportsAlpha) {
  QTemporaryDir dir;
  for (const char* input : {"worked_example.csv", "reverse_keyed.csv", "well_conditioned.csv"}) {
    const Worksheet sheet = Imported(input);
    const QString report = dir.filePath(QStringLiteral("report.txt"));
    CalcFromRawData(sheet, report, TextSettings{CodePage::Cp932(), QLatin1Char('.')}, 2);
    const QString alphaLine = testing_files::ReportLines(report).back();
    const ItemAnalysis a = AnalyseWorksheet(sheet, MissingData::Error, 0.95L, kSettings);
    EXPECT_TRUE(ItemAnalysisLines(a, ItemsFormat::Text, kSettings).contains(alphaLine)) << input;
  }
}

TEST(ItemAnalysisTest, FlagsTheReverseKeyedItem) {
  const ItemAnalysis a =
      AnalyseWorksheet(Imported("reverse_keyed.csv"), MissingData::Error, 0.95L, kSettings);
  for (const ItemStatistics& item : a.items) {
    const bool reversed = item.label == QLatin1String("I4r");
    EXPECT_EQ(a.PossiblyReversed(item), reversed) << item.label.toStdString();
    EXPECT_EQ(a.DeletionRaisesAlpha(item), reversed) << item.label.toStdString();
  }
}

TEST(ItemAnalysisTest, ListwiseLeavesOutTheObservationsWithAnEmptyOrBlankCell) {
  const Worksheet sheet =
      LabelledSheet({{"a", "b"}, {"1", "2"}, {"2", ""}, {QStringLiteral("  "), "4"}, {"3", "5"}, {"4", "4"}});
  const ItemAnalysis a = AnalyseWorksheet(sheet, MissingData::Listwise, 0.95L, kSettings);
  EXPECT_EQ(a.dropped, 2);
  EXPECT_EQ(a.observations, 3);
}

TEST(ItemAnalysisTest, MissingCellsAreDataErrorsByDefaultAndNonNumbersAlways) {
  const QString blank = QStringLiteral("  ");
  const struct {
    const char* name;
    std::vector<std::vector<QString>> rows;
    MissingData missing;
    int observation, variable; // of the DataError
  } cases[] = {
      {"empty cell, default", {{"a", "b"}, {"1", "2"}, {"2", ""}, {"3", "5"}}, MissingData::Error, 2, 2},
      {"blank cell, default", {{"a", "b"}, {"1", "2"}, {blank, "1"}, {"3", "5"}}, MissingData::Error, 2, 1},
      {"non-number beside an empty cell, listwise",
       {{"a", "b"}, {"1", "2"}, {"", "x"}, {"3", "5"}},
       MissingData::Listwise,
       2,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Worksheet sheet = LabelledSheet(c.rows);
    try {
      AnalyseWorksheet(sheet, c.missing, 0.95L, kSettings);
      ADD_FAILURE() << "no data error";
    } catch (const DataError& error) {
      EXPECT_EQ(error.observation(), c.observation);
      EXPECT_EQ(error.variable(), c.variable);
      EXPECT_EQ(QString::fromUtf8(error.what()),
                DataError::MessageFor(c.observation, c.variable, sheet.Cell(c.variable, c.observation + 1)));
    }
  }
}

TEST(ItemAnalysisTest, FaultsOfTheSharedStatisticsAreRaisedAsTheCalculationRaisesThem) {
  const struct {
    const char* name;
    std::vector<std::vector<QString>> rows;
    MissingData missing;
    ArithmeticFault::Kind kind;
  } cases[] = {
      // No observation left: ComputeMeans divides 0 by 0.
      {"every observation dropped",
       {{"a", "b"}, {"1", ""}, {"", "2"}},
       MissingData::Listwise,
       ArithmeticFault::Kind::InvalidOperation},
      // Items whose sum is the same in every observation: a total variance of zero.
      {"constant total",
       {{"a", "b"}, {"1", "3"}, {"2", "2"}, {"3", "1"}},
       MissingData::Error,
       ArithmeticFault::Kind::DivisionByZero},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      AnalyseWorksheet(LabelledSheet(c.rows), c.missing, 0.95L, kSettings);
      ADD_FAILURE() << "no fault";
    } catch (const ArithmeticFault& fault) {
      EXPECT_EQ(fault.kind(), c.kind);
    }
  }
}

// Matrix files may hold what no data gives: a negative variance, items whose remaining total has
// no variance. Every figure is then a finite number or undefined.
TEST(ItemAnalysisTest, DegenerateMatricesGiveUndefinedFiguresNeverNonFiniteOnes) {
  const struct {
    const char* name;
    std::vector<std::vector<long double>> c;
  } cases[] = {
      {"negative variance", {{-1, 0.5, 0.2}, {0.5, 2, 0.3}, {0.2, 0.3, 1}}},
      {"items 2 and 3 cancel", {{1, 0.5, 0.5}, {0.5, 1, -1}, {0.5, -1, 1}}},
      {"all zero but one", {{0, 0, 0}, {0, 0, 0}, {0, 0, 2}}},
      {"variances whose product overflows", {{1e2500L, 1e2500L}, {1e2500L, 1e2500L}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ItemAnalysisInput input;
    input.k = static_cast<int>(c.c.size());
    input.covariances = RealMatrix(input.k, input.k);
    for (int p = 1; p <= input.k; ++p) {
      for (int q = 1; q <= input.k; ++q)
        input.covariances(p, q) = c.c[p - 1][q - 1];
    }
    input.observations = 20;
    try {
      const ItemAnalysis a = AnalyseItems(input);
      const auto finite = [](const OptionalReal& v) { return !v || std::isfinite(*v); };
      EXPECT_TRUE(std::isfinite(a.alpha));
      for (const OptionalReal& v : {a.standardizedAlpha, a.meanInterItemR, a.scaleSd, a.ciLower, a.ciUpper})
        EXPECT_TRUE(finite(v));
      for (const ItemStatistics& item : a.items) {
        for (const OptionalReal& v :
             {item.sd, item.r, item.rDrop, item.alphaIfDeleted, item.stdAlphaIfDeleted})
          EXPECT_TRUE(finite(v));
      }
      // The text names every undefined figure "—"; no "nan" or "inf" reaches any output.
      for (ItemsFormat format : {ItemsFormat::Text, ItemsFormat::Csv, ItemsFormat::Json}) {
        const QString text = ItemAnalysisLines(a, format, kSettings).join(QLatin1Char('\n'));
        EXPECT_FALSE(text.contains(QLatin1String("nan"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("inf"), Qt::CaseInsensitive)) << text.toStdString();
      }
    } catch (const ArithmeticFault&) {
      // The scale's own alpha may fault, as the calculation's does.
    }
  }
  ItemAnalysisInput cancel;
  cancel.k = 3;
  cancel.covariances = RealMatrix(3, 3);
  const long double c[3][3] = {{1, 0.5, 0.5}, {0.5, 1, -1}, {0.5, -1, 1}};
  for (int p = 1; p <= 3; ++p) {
    for (int q = 1; q <= 3; ++q)
      cancel.covariances(p, q) = c[p - 1][q - 1];
  }
  const ItemAnalysis a = AnalyseItems(cancel);
  EXPECT_FALSE(a.items[0].alphaIfDeleted.has_value());
  EXPECT_FALSE(a.items[0].rDrop.has_value());
  EXPECT_FALSE(a.ciLower.has_value()) << "no N, no interval";
}

// Three items answered 1 to 5 with two answers outside: b's 7 (observation 2), c's 0 (observation
// 4), and c's 9 in observation 6, which listwise deletion leaves out for its empty b.
Worksheet OutOfRangeSheet() {
  return LabelledSheet({{"a", "b", "c"},
                        {"1", "2", "3"},
                        {"2", "7", "3"},
                        {"3", "3", "4"},
                        {"4", "5", "0"},
                        {"5", "4", "5"},
                        {"2", "", "9"}});
}

ReliabilityRequest InRange(long double min, long double max, bool asMissing) {
  ReliabilityRequest request;
  request.range = AnswerRange{min, max};
  request.outOfRangeAsMissing = asMissing;
  return request;
}

TEST(DeclaredRangeTest, ListsTheAnswersOutsideInTheOrderOfTheDataTheEndsInside) {
  for (const bool asMissing : {false, true}) {
    SCOPED_TRACE(asMissing);
    const ItemAnalysis a = AnalyseWorksheet(OutOfRangeSheet(), MissingData::Listwise, 0.95L, kSettings,
                                            InRange(1, 5, asMissing));
    ASSERT_TRUE(a.range.has_value());
    EXPECT_EQ(a.range->min, 1);
    EXPECT_EQ(a.range->max, 5);
    EXPECT_EQ(a.outOfRangeAsMissing, asMissing);
    // By hand: the 1s and 5s are inside; the observation left out is checked too.
    const std::vector<std::tuple<int, int, long double>> expected{{1, 2, 7}, {2, 4, 0}, {2, 6, 9}};
    ASSERT_EQ(a.outOfRange.size(), expected.size());
    EXPECT_EQ(a.outOfRangeCount, 3);
    for (std::size_t n = 0; n < expected.size(); ++n) {
      EXPECT_EQ(a.outOfRange[n].item, std::get<0>(expected[n])) << n;
      EXPECT_EQ(a.outOfRange[n].observation, std::get<1>(expected[n])) << n;
      EXPECT_EQ(a.outOfRange[n].value, std::get<2>(expected[n])) << n;
    }
  }
  // Kept as they are, only the empty cell's observation is left out.
  const ItemAnalysis kept =
      AnalyseWorksheet(OutOfRangeSheet(), MissingData::Listwise, 0.95L, kSettings, InRange(1, 5, false));
  EXPECT_EQ(kept.observations, 5);
  EXPECT_EQ(kept.dropped, 1);
  EXPECT_DOUBLE_EQ(static_cast<double>(*kept.items[1].mean), 21.0 / 5);
  const ItemAnalysis none = AnalyseWorksheet(OutOfRangeSheet(), MissingData::Listwise, 0.95L, kSettings);
  EXPECT_FALSE(none.range.has_value());
  EXPECT_TRUE(none.outOfRange.empty());
}

TEST(DeclaredRangeTest, AsMissingAnAnswerOutsideIsAnEmptyCell) {
  const ItemAnalysis a =
      AnalyseWorksheet(OutOfRangeSheet(), MissingData::Listwise, 0.95L, kSettings, InRange(1, 5, true));
  // Observations 2, 4 and 6 left out: a = 1 3 5, b = 2 3 4, c = 3 4 5 (by hand).
  EXPECT_EQ(a.observations, 3);
  EXPECT_EQ(a.dropped, 3);
  EXPECT_EQ(*a.items[0].mean, 3);
  EXPECT_EQ(*a.items[1].mean, 3);
  EXPECT_EQ(*a.items[2].mean, 4);
  // The same analysis as with those cells empty: every figure and the answers' counts.
  Worksheet emptied = OutOfRangeSheet();
  emptied.SetCell(2, 3, QString());
  emptied.SetCell(3, 5, QString());
  emptied.SetCell(3, 7, QString());
  const ItemAnalysis e = AnalyseWorksheet(emptied, MissingData::Listwise, 0.95L, kSettings);
  EXPECT_EQ(a.alpha, e.alpha);
  EXPECT_EQ(a.ciLower, e.ciLower);
  for (std::size_t j = 0; j < 3; ++j) {
    EXPECT_EQ(a.items[j].sd, e.items[j].sd) << j;
    EXPECT_EQ(a.items[j].rDrop, e.items[j].rDrop) << j;
    ASSERT_TRUE(a.items[j].frequencies && e.items[j].frequencies);
    EXPECT_EQ(a.items[j].frequencies->shares, e.items[j].frequencies->shares) << j;
    EXPECT_EQ(a.items[j].frequencies->missing, e.items[j].frequencies->missing) << j;
  }
  // c: empty where it held 0 and 9, two of six (by hand).
  EXPECT_DOUBLE_EQ(a.items[2].frequencies->missing, 2.0 / 6);

  // Without listwise deletion it is the data error an empty cell is, at the first one: observation
  // 2, variable 2, with the cell's text.
  try {
    AnalyseWorksheet(OutOfRangeSheet(), MissingData::Error, 0.95L, kSettings, InRange(1, 5, true));
    ADD_FAILURE() << "no data error";
  } catch (const DataError& error) {
    EXPECT_EQ(error.observation(), 2);
    EXPECT_EQ(error.variable(), 2);
    EXPECT_EQ(QString::fromUtf8(error.what()), DataError::MessageFor(2, 2, QStringLiteral("7")));
  }
}

TEST(DeclaredRangeTest, ReversalReflectsBetweenTheDeclaredEnds) {
  // reverse_keyed.csv's I4r answers 1 2 4 3 2 5 3 4 (mean 3), all values 1 to 5. Declared 0 to
  // 10, I4r becomes 10 - x: mean 7, answers 9 8 6 7 8 5 7 6 (by hand); the observed ends would
  // give 6 - x.
  ReliabilityRequest request = InRange(0, 10, false);
  request.reverse = ReverseItems::Listed;
  request.reverseLabels = QStringList{"I4r"};
  const ItemAnalysis a =
      AnalyseWorksheet(Imported("reverse_keyed.csv"), MissingData::Error, 0.95L, kSettings, request);
  const ItemStatistics& i4r = a.items[3];
  EXPECT_TRUE(i4r.reversed);
  EXPECT_EQ(*i4r.mean, 7);
  ASSERT_TRUE(i4r.frequencies.has_value());
  const std::vector<std::pair<double, double>> shares{
      {5, 0.125}, {6, 0.25}, {7, 0.25}, {8, 0.25}, {9, 0.125}};
  EXPECT_EQ(i4r.frequencies->shares, shares);
  EXPECT_TRUE(a.outOfRange.empty());

  // An answer outside the declared range, analysed as it is, is reflected in the figures but
  // counted as typed: b's 2 7 3 5 4 become 4 -1 3 1 2 (mean 9 / 5), its 7 shown as 7 (by hand).
  request = InRange(1, 5, false);
  request.reverse = ReverseItems::Listed;
  request.reverseLabels = QStringList{"b"};
  const ItemAnalysis b =
      AnalyseWorksheet(OutOfRangeSheet(), MissingData::Listwise, 0.95L, kSettings, request);
  EXPECT_DOUBLE_EQ(static_cast<double>(*b.items[1].mean), 9.0 / 5);
  std::vector<double> values;
  for (const auto& share : b.items[1].frequencies->shares)
    values.push_back(share.first);
  EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4, 7}));
}

TEST(DeclaredRangeTest, ListsTheFirstThousandAndCountsAll) {
  // 600 observations of two items, every answer 6 to 9 outside 1 to 5: 1,200 outside.
  std::vector<std::vector<QString>> rows{{"a", "b"}};
  for (int i = 0; i < 600; ++i)
    rows.push_back({QString::number(6 + i % 4), QString::number(6 + (i / 2) % 4)});
  const ItemAnalysis a =
      AnalyseWorksheet(LabelledSheet(rows), MissingData::Error, 0.95L, kSettings, InRange(1, 5, false));
  EXPECT_EQ(a.outOfRangeCount, 1200);
  ASSERT_EQ(a.outOfRange.size(), static_cast<std::size_t>(kMostListedOutOfRange));
  // The thousandth: observation 500's b (two a line), answer 6 + (499 / 2) % 4 = 7.
  EXPECT_EQ(a.outOfRange.back().observation, 500);
  EXPECT_EQ(a.outOfRange.back().item, 1);
  EXPECT_EQ(a.outOfRange.back().value, 7);
}

TEST(ItemAnalysisTest, IntervalNeedsTwoObservationsAndALevelInsideZeroToOne) {
  ItemAnalysisInput input;
  input.k = 2;
  input.covariances = RealMatrix(2, 2);
  input.covariances(1, 1) = input.covariances(2, 2) = 1;
  input.covariances(1, 2) = input.covariances(2, 1) = 0.5;
  input.observations = 1;
  EXPECT_FALSE(AnalyseItems(input).ciLower.has_value());
  input.observations = 2;
  EXPECT_TRUE(AnalyseItems(input).ciLower.has_value());
  for (long double level : {0.0L, 1.0L, -0.5L, 95.0L}) {
    input.level = level;
    EXPECT_THROW(AnalyseItems(input), std::invalid_argument) << static_cast<double>(level);
  }
}

} // namespace
} // namespace alphacalc
