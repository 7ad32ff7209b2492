#include "scales/scale_analysis.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "items/item_inputs.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/worksheet_grid.h"
#include "worksheet/calculation.h"
#include "worksheet/csv.h"

// The figures of several scales against R psych (tests/scales/reference/scoreitems_fixtures.R):
// scoreItems with impute = "none" where no value is missing, psych's alpha per scale, plain R for
// the scores and correlations of listwise deletion per scale, and lavaan's omega of each scale.
namespace alphacalc {
namespace {

using testing_files::Fixture;

const TextSettings kSettings{CodePage::Utf8(), QLatin1Char('.')};

QJsonObject Expected(const QString& name) {
  QFile file(Fixture(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QJsonDocument::fromJson(file.readAll()).object();
}

Worksheet Imported(const QString& name) {
  Worksheet sheet;
  sheet.Initialise();
  ImportCsvFile(sheet, Fixture(name), kSettings);
  return sheet;
}

// Agreement to 1e-9 relative (absolute near zero); null is an undefined figure.
void ExpectNear(const OptionalReal& actual, const QJsonValue& expected, const std::string& what) {
  if (expected.isNull()) {
    EXPECT_FALSE(actual.has_value()) << what;
    return;
  }
  ASSERT_TRUE(actual.has_value()) << what;
  const double e = expected.toDouble();
  EXPECT_NEAR(static_cast<double>(*actual), e, 1e-9 * std::max(1.0, std::fabs(e))) << what;
}

void ExpectTable(const RealTable& actual, const QJsonValue& expected, const std::string& what) {
  const QJsonArray rows = expected.toArray();
  ASSERT_EQ(actual.size(), static_cast<std::size_t>(rows.size())) << what;
  for (qsizetype u = 0; u < rows.size(); ++u) {
    const QJsonArray row = rows[u].toArray();
    ASSERT_EQ(actual[u].size(), static_cast<std::size_t>(row.size())) << what;
    for (qsizetype s = 0; s < row.size(); ++s)
      ExpectNear(actual[u][s], row[s], what + " [" + std::to_string(u) + "][" + std::to_string(s) + "]");
  }
}

// The scores of every observation, row by row; null where an observation has none.
void ExpectScores(const ScalesAnalysis& a, const QJsonValue& expected, const std::string& what) {
  const QJsonArray rows = expected.toArray();
  ASSERT_EQ(rows.size(), a.Observations()) << what;
  for (int i = 1; i <= a.Observations(); ++i) {
    const QJsonArray row = rows[i - 1].toArray();
    for (std::size_t s = 0; s < a.scales.size(); ++s)
      ExpectNear(a.Score(s, i), row[static_cast<qsizetype>(s)], what + " observation " + std::to_string(i));
  }
}

ScalesAnalysis Analysed(const QJsonObject& expected, MissingData missing, ScoreKind kind) {
  QStringList keys;
  for (const QJsonValue& line : expected["keys"].toArray())
    keys << line.toString();
  return AnalyseScales(Imported(expected["data"].toString()), ParseKeys(keys.join(QLatin1Char('\n'))),
                       missing, kind, 0.95L, kSettings);
}

struct Case {
  const char* fixture;
  MissingData missing;
};

class ScaleFiguresTest : public testing::TestWithParam<Case> {};

TEST_P(ScaleFiguresTest, MatchPsych) {
  const QJsonObject expected = Expected(GetParam().fixture);
  const ScalesAnalysis a = Analysed(expected, GetParam().missing, ScoreKind::Mean);
  EXPECT_EQ(static_cast<double>(a.reflection), expected["reflection"].toDouble());
  const QJsonArray labels = expected["item_labels"].toArray();
  ASSERT_EQ(a.itemLabels.size(), static_cast<std::size_t>(labels.size()));
  for (qsizetype u = 0; u < labels.size(); ++u)
    EXPECT_EQ(a.itemLabels[u], labels[u].toString());

  const QJsonArray scales = expected["scales"].toArray();
  ASSERT_EQ(a.scales.size(), static_cast<std::size_t>(scales.size()));
  for (qsizetype s = 0; s < scales.size(); ++s) {
    const QJsonObject e = scales[s].toObject();
    const ScaleResult& r = a.scales[s];
    const std::string name = e["name"].toString().toStdString();
    EXPECT_EQ(r.scale.name, e["name"].toString());
    EXPECT_EQ(r.analysis.k, e["items"].toInt()) << name;
    EXPECT_EQ(r.analysis.observations, e["observations"].toInt()) << name;
    EXPECT_EQ(r.analysis.dropped, e["dropped"].toInt()) << name;
    EXPECT_EQ(r.scored, e["observations"].toInt()) << name;
    ExpectNear(r.analysis.alpha, e["alpha"], name + " alpha");
    ExpectNear(r.analysis.standardizedAlpha, e["standardized_alpha"], name + " standardized alpha");
    ExpectNear(r.analysis.meanInterItemR, e["mean_inter_item_r"], name + " average r");
    ExpectNear(r.scoreMean, e["score_mean"], name + " score mean");
    ExpectNear(r.scoreSd, e["score_sd"], name + " score SD");
    // Omega from lavaan's one-factor fit, to its convergence; undefined for two items. A Heywood
    // case, which lavaan leaves with a negative residual variance, is not compared.
    if (!e["omega_heywood"].toBool()) {
      if (e["omega"].isNull()) {
        EXPECT_FALSE(r.Omega().has_value()) << name;
      } else {
        ASSERT_TRUE(r.Omega().has_value()) << name;
        EXPECT_NEAR(static_cast<double>(*r.Omega()), e["omega"].toDouble(), 1e-6) << name << " omega";
      }
    }
    const QJsonArray means = e["item_means"].toArray(), rDrop = e["r_drop"].toArray();
    const QJsonArray ifDeleted = e["alpha_if_deleted"].toArray();
    for (qsizetype p = 0; p < means.size(); ++p) {
      ExpectNear(r.analysis.items[p].mean, means[p], name + " item mean");
      ExpectNear(r.analysis.items[p].rDrop, rDrop[p], name + " r drop");
      if (!ifDeleted.isEmpty())
        ExpectNear(r.analysis.items[p].alphaIfDeleted, ifDeleted[p], name + " if deleted");
    }
  }
  ExpectTable(a.scaleCorrelations, expected["scale_correlations"], "scale correlations");
  ExpectTable(a.correctedCorrelations, expected["corrected_correlations"], "corrected correlations");
  ExpectTable(a.itemScaleCorrelations, expected["item_scale_correlations"], "item-scale correlations");
  ExpectScores(a, expected["mean_scores"], "mean scores");
  ExpectScores(Analysed(expected, GetParam().missing, ScoreKind::Sum), expected["sum_scores"], "sum scores");

  // Where every value is there, scoreItems's own figures.
  if (!expected.contains("psych")) return;
  const QJsonObject psych = expected["psych"].toObject();
  for (std::size_t s = 0; s < a.scales.size(); ++s)
    ExpectNear(a.scales[s].analysis.alpha, psych["alpha"].toArray()[static_cast<qsizetype>(s)],
               "scoreItems alpha");
  ExpectTable(a.scaleCorrelations, psych["cor"], "scoreItems cor");
  ExpectTable(a.correctedCorrelations, psych["corrected"], "scoreItems corrected");
  ExpectTable(a.itemScaleCorrelations, psych["item_cor"], "scoreItems item.cor");
  ExpectScores(a, psych["scores"], "scoreItems scores");
  ExpectScores(Analysed(expected, GetParam().missing, ScoreKind::Sum), psych["totals"], "scoreItems totals");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleFiguresTest,
    testing::Values(Case{"bfi_complete.json", MissingData::Error},
                    Case{"bfi_complete.json", MissingData::Listwise},
                    Case{"bfi_listwise.json", MissingData::Listwise},
                    Case{"two_items.json", MissingData::Error}, Case{"mixed_range.json", MissingData::Error}),
    [](const testing::TestParamInfo<Case>& info) {
      QString name = QString::fromUtf8(info.param.fixture).section('.', 0, 0);
      return (name + (info.param.missing == MissingData::Listwise ? "_listwise" : "")).toStdString();
    });

// Each observation's score is the mean of its keyed items, reversed ones as 7 - x (the bfi's
// answers run from 1 to 6), recomputed here from the cells: the same number, to the last bit.
TEST(ScaleScoresTest, AreTheMeanOfTheKeyedItemsForEveryObservationOfTheBfi) {
  for (const char* data : {"bfi.csv", "bfi_complete.csv"}) {
    const Worksheet sheet = Imported(data);
    const std::vector<Scale> scales =
        ParseKeys(QString::fromUtf8(testing_files::Content(Fixture("bfi.keys"))));
    const ScalesAnalysis a =
        AnalyseScales(sheet, scales, MissingData::Listwise, ScoreKind::Mean, 0.95L, kSettings);
    const QStringList labels = VariableLabels(sheet);
    int scored = 0;
    for (int i = 1; i <= sheet.RowCount() - 2; ++i) {
      for (std::size_t s = 0; s < scales.size(); ++s) {
        long double sum = 0;
        bool complete = true;
        for (const ScaleItem& item : scales[s].items) {
          const QString text = sheet.Cell(static_cast<int>(labels.indexOf(item.label)) + 1, i + 1);
          complete = complete && !text.trimmed().isEmpty();
          sum += item.reversed ? 7 - text.toInt() : text.toInt();
        }
        ASSERT_EQ(a.Score(s, i).has_value(), complete) << data << " observation " << i;
        if (!complete) continue;
        EXPECT_EQ(*a.Score(s, i), sum / static_cast<long double>(scales[s].items.size()))
            << data << " observation " << i;
        ++scored;
      }
    }
    EXPECT_GT(scored, 5 * 2400);
  }
}

// A scale's items count their answers over every observation as the item analysis of their columns
// counts them (compared with psych's response.frequencies in tests/items), a reversed item's as
// analysed: the share of 7 - x where the columns' analysis has the share of x.
TEST(ScaleAnalysisTest, CountsEachItemsAnswersAsAnalysedAndMarksTheReversed) {
  const Worksheet sheet = Imported("bfi.csv");
  const ScalesAnalysis a = AnalyseScales(sheet, ParseKeys("agree: -A1 A2 A3 A4 A5\n"), MissingData::Listwise,
                                         ScoreKind::Mean, 0.95L, kSettings);
  const ItemAnalysis items =
      AnalyseWorksheetColumns(sheet, {1, 2, 3, 4, 5}, MissingData::Listwise, 0.95L, kSettings);
  const ItemAnalysis& scale = a.scales[0].analysis;
  EXPECT_EQ(scale.reversed, QStringList{"A1"});
  for (std::size_t j = 0; j < 5; ++j) {
    const ItemStatistics& item = scale.items[j];
    SCOPED_TRACE(item.label.toStdString());
    EXPECT_EQ(item.reversed, j == 0);
    ASSERT_TRUE(item.frequencies && items.items[j].frequencies);
    EXPECT_EQ(item.frequencies->missing, items.items[j].frequencies->missing);
    std::vector<std::pair<double, double>> shares = items.items[j].frequencies->shares;
    if (j == 0) {
      for (auto& [value, share] : shares)
        value = 7 - value;
      std::reverse(shares.begin(), shares.end());
    }
    EXPECT_EQ(item.frequencies->shares, shares);
  }
  // A1 is empty in 16 of the 2800 observations (by hand from the data).
  EXPECT_DOUBLE_EQ(scale.items[0].frequencies->missing, 16.0 / 2800);
}

TEST(ScaleAnalysisTest, AnEmptyCellIsTheCalculationsDataErrorUnlessListwise) {
  const Worksheet sheet = Imported("bfi.csv");
  const std::vector<Scale> scales = ParseKeys("agree: -A1 A2 A3 A4 A5\n");
  try {
    AnalyseScales(sheet, scales, MissingData::Error, ScoreKind::Mean, 0.95L, kSettings);
    ADD_FAILURE() << "no error";
  } catch (const DataError& error) {
    // Observation 66's A2 is the first empty cell of the agree items.
    EXPECT_EQ(error.observation(), 66);
    EXPECT_EQ(error.variable(), 2);
  }
  EXPECT_EQ(
      AnalyseScales(sheet, scales, MissingData::Listwise, ScoreKind::Mean, 0.95L, kSettings).scales[0].scored,
      2709);
}

using testing_grid::LabelledSheet;

// Answers 1 to 5 but b's 7 in observation 2 and c's 0 in observation 4; b is empty in observation 6.
Worksheet OutOfRangeSheet() {
  return LabelledSheet({{"a", "b", "c", "d"},
                        {"1", "2", "3", "4"},
                        {"2", "7", "3", "3"},
                        {"3", "3", "4", "2"},
                        {"4", "5", "0", "1"},
                        {"5", "4", "5", "2"},
                        {"2", "", "2", "5"},
                        {"1", "2", "2", "4"}});
}

TEST(ScaleAnalysisTest, ADeclaredRangeIsCheckedPerScaleAndGivesTheReflection) {
  const std::vector<Scale> scales = ParseKeys("x: a b -d\ny: b c\n");
  const AnswerRange range{1, 5};
  const ScalesAnalysis kept = AnalyseScales(OutOfRangeSheet(), scales, MissingData::Listwise, ScoreKind::Mean,
                                            0.95L, kSettings, range);
  // The declared 1 + 5, not the observed 0 + 7.
  EXPECT_EQ(kept.reflection, 6);
  ASSERT_TRUE(kept.range.has_value());
  // Each scale lists its own items' answers, by their place in the scale.
  const ItemAnalysis& x = kept.scales[0].analysis;
  const ItemAnalysis& y = kept.scales[1].analysis;
  ASSERT_EQ(x.outOfRange.size(), 1u);
  EXPECT_EQ(x.outOfRange[0].item, 1);
  EXPECT_EQ(x.outOfRange[0].observation, 2);
  EXPECT_EQ(x.outOfRange[0].value, 7);
  ASSERT_EQ(y.outOfRange.size(), 2u);
  EXPECT_EQ(y.outOfRange[0].item, 0);
  EXPECT_EQ(y.outOfRange[1].item, 1);
  EXPECT_EQ(y.outOfRange[1].observation, 4);
  EXPECT_EQ(y.outOfRange[1].value, 0);
  EXPECT_FALSE(x.outOfRangeAsMissing);
  // Kept, the answers outside are scored: x of observation 1 is (1 + 2 + (6 - 4)) / 3 and of
  // observation 2 (2 + 7 + (6 - 3)) / 3 (by hand).
  EXPECT_DOUBLE_EQ(static_cast<double>(*kept.Score(0, 1)), 5.0 / 3);
  EXPECT_DOUBLE_EQ(static_cast<double>(*kept.Score(0, 2)), 4.0);
  EXPECT_EQ(kept.scales[0].scored, 6);

  // As missing, they are empty cells: every figure as with those cells emptied.
  const ScalesAnalysis missing = AnalyseScales(OutOfRangeSheet(), scales, MissingData::Listwise,
                                               ScoreKind::Mean, 0.95L, kSettings, range, true);
  Worksheet emptied = OutOfRangeSheet();
  emptied.SetCell(2, 3, QString());
  emptied.SetCell(3, 5, QString());
  const ScalesAnalysis e =
      AnalyseScales(emptied, scales, MissingData::Listwise, ScoreKind::Mean, 0.95L, kSettings, range);
  EXPECT_EQ(missing.scales[0].scored, 5);
  EXPECT_EQ(missing.scales[1].scored, 4);
  EXPECT_TRUE(missing.scales[1].analysis.outOfRangeAsMissing);
  EXPECT_EQ(missing.scales[1].analysis.outOfRange.size(), 2u);
  for (std::size_t s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(missing.scales[s].scored, e.scales[s].scored);
    EXPECT_EQ(missing.scales[s].scoreMean, e.scales[s].scoreMean);
    EXPECT_EQ(missing.scales[s].analysis.alpha, e.scales[s].analysis.alpha);
    for (int i = 1; i <= 7; ++i)
      EXPECT_EQ(missing.Score(s, i), e.Score(s, i)) << i;
    for (std::size_t j = 0; j < missing.scales[s].analysis.items.size(); ++j) {
      EXPECT_EQ(missing.scales[s].analysis.items[j].frequencies->shares,
                e.scales[s].analysis.items[j].frequencies->shares);
      EXPECT_EQ(missing.scales[s].analysis.items[j].frequencies->missing,
                e.scales[s].analysis.items[j].frequencies->missing);
    }
  }
  EXPECT_EQ(missing.itemScaleCorrelations, e.itemScaleCorrelations);
  EXPECT_EQ(missing.scaleCorrelations, e.scaleCorrelations);
  // Without listwise deletion, the data error of b's cell in observation 2.
  try {
    AnalyseScales(OutOfRangeSheet(), scales, MissingData::Error, ScoreKind::Mean, 0.95L, kSettings, range,
                  true);
    ADD_FAILURE() << "no data error";
  } catch (const DataError& error) {
    EXPECT_EQ(error.observation(), 2);
    EXPECT_EQ(error.variable(), 2);
  }
}

} // namespace
} // namespace alphacalc
