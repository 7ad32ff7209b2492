#include "items/item_analysis.h"
#include "items/item_inputs.h"

#include <cmath>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "items/item_report.h"
#include "support/files.h"
#include "support/qt_printers.h"

// The models behind omega as the item analysis writes them: the one-factor model's fit beside
// omega and the exploratory omega hierarchical, against lavaan and psych
// (tests/reliability/reference/model_fixtures.R writes the fixtures), and the inputs the item
// analysis takes that the models meet at their edges (a long matrix file, one item, three items).
namespace alphacalc {
namespace {

const TextSettings kSettings{CodePage::Utf8(), QLatin1Char('.')};

QJsonObject ReadJsonFile(const QString& path) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(testing_files::Content(path))).object();
}

QJsonObject JsonOf(const ItemAnalysis& analysis) {
  return QJsonDocument::fromJson(
             ItemAnalysisLines(analysis, ItemsFormat::Json, kSettings).join(QString()).toUtf8())
      .object();
}

QStringList Strings(const QJsonArray& array) {
  QStringList texts;
  for (const QJsonValue& value : array)
    texts << value.toString();
  return texts;
}

// A fixture's covariance matrix (denominator N) as the item analysis takes it (denominator N - 1),
// with its N and its items' labels.
ItemAnalysis AnalysedFixture(const QJsonObject& fixture, int factors) {
  const QJsonArray rows = fixture["covariance"].toArray();
  const int k = static_cast<int>(rows.size());
  const double n = fixture["observations"].toDouble();
  ItemAnalysisInput input;
  input.k = k;
  input.observations = static_cast<int>(n);
  input.covariances = RealMatrix(k, k);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j)
      input.covariances(i + 1, j + 1) = rows[i].toArray()[j].toDouble() * n / (n - 1.0);
  for (const QJsonValue& label : fixture["items"].toArray())
    input.labels.push_back(label.toString());
  input.request.factors = factors;
  return AnalyseItems(input);
}

void ExpectNumbersNear(const QJsonArray& actual, const QJsonArray& expected, double tolerance,
                       const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (qsizetype i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i].toDouble(), expected[i].toDouble(), tolerance) << what << " [" << i << "]";
}

struct ModelCase {
  const char* fixture;
  int factors;
};

class ItemModelOutputs : public testing::TestWithParam<ModelCase> {};

// lavaan's fitMeasures and lavResiduals to 1e-6 under "coefficients" / "omega" / "fit" (the three
// largest residual correlations by their items' labels), and psych's omega to 1e-6 (omegas, ECV)
// and 1e-5 (loadings) under "omega_hierarchical". The loadings are compared in psych's order of
// factors and with psych's signs, without aligning them afterwards: the analysis follows psych's
// rules for both (factors turned to non-negative sums, the varimax factors ordered by their sums
// of squares, oblimin not reordered), so a factor in another column or turned is a fault.
TEST_P(ItemModelOutputs, FitBesideOmegaAndOmegaHierarchicalAgreeWithLavaanAndPsych) {
  const QJsonObject fixture =
      ReadJsonFile(testing_files::FixtureOf("reliability", QString::fromLatin1(GetParam().fixture)));
  const QJsonObject json = JsonOf(AnalysedFixture(fixture, GetParam().factors));
  const QStringList items = Strings(fixture["items"].toArray());

  const QJsonObject omega = json["coefficients"].toObject()["omega"].toObject();
  EXPECT_EQ(omega["model"].toString(), "one_factor");
  const QJsonObject fit = omega["fit"].toObject();
  const QJsonObject lavaan = fixture["fit"].toObject();
  for (const char* index : {"chisq", "df", "pvalue", "cfi", "tli", "rmsea", "rmsea_pvalue", "srmr"})
    EXPECT_NEAR(fit[index].toDouble(), lavaan[index].toDouble(),
                1e-6 * std::max(1.0, lavaan[index].toDouble()))
        << index;
  ExpectNumbersNear(fit["rmsea_ci"].toArray(), lavaan["rmsea_ci"].toArray(), 1e-6, "rmsea_ci");
  const QJsonArray residuals = fit["largest_residuals"].toArray();
  const QJsonArray expectedResiduals = lavaan["largest_residuals"].toArray();
  ASSERT_EQ(residuals.size(), expectedResiduals.size());
  for (qsizetype i = 0; i < residuals.size(); ++i) {
    const QJsonArray pair = expectedResiduals[i].toObject()["items"].toArray();
    EXPECT_EQ(Strings(residuals[i].toObject()["items"].toArray()),
              (QStringList{items[pair[0].toInt() - 1], items[pair[1].toInt() - 1]}))
        << i;
    EXPECT_NEAR(residuals[i].toObject()["residual"].toDouble(),
                expectedResiduals[i].toObject()["residual"].toDouble(), 1e-6)
        << i;
  }

  QJsonObject psych;
  for (const QJsonValue& record : fixture["schmid_leiman"].toArray())
    if (record.toObject()["factors"].toInt() == GetParam().factors) psych = record.toObject();
  ASSERT_FALSE(psych.isEmpty());
  const QJsonObject hierarchical = json["omega_hierarchical"].toObject();
  EXPECT_EQ(hierarchical["model"].toString(), "schmid_leiman");
  EXPECT_EQ(hierarchical["factors"].toInt(), GetParam().factors);
  for (const char* figure : {"omega_h", "omega_total", "ecv"})
    EXPECT_NEAR(hierarchical[figure].toDouble(), psych[figure].toDouble(), 1e-6) << figure;
  ExpectNumbersNear(hierarchical["general_loadings"].toArray(), psych["general_loadings"].toArray(), 1e-5,
                    "general loadings");
  // psych's group loadings are a column per factor; ours a row per item.
  const QJsonArray groups = hierarchical["group_loadings"].toArray();
  const QJsonArray psychGroups = psych["group_loadings"].toArray();
  ASSERT_EQ(groups.size(), psychGroups.size());
  for (qsizetype i = 0; i < groups.size(); ++i)
    ExpectNumbersNear(groups[i].toArray(), psychGroups[i].toArray(), 1e-5, "group loadings");
  // psych's omega.group: the general factor's row first, then one per group factor.
  const QJsonArray groupOmega = hierarchical["group_omega"].toArray();
  ASSERT_EQ(groupOmega.size(), GetParam().factors);
  for (qsizetype f = 0; f < groupOmega.size(); ++f) {
    for (const char* part : {"total", "general", "group"}) {
      const QJsonValue expected = psych["group_omega"].toObject()[part].toArray()[f + 1];
      if (expected.isNull())
        EXPECT_TRUE(groupOmega[f].toObject()[part].isNull()) << part << f;
      else
        EXPECT_NEAR(groupOmega[f].toObject()[part].toDouble(), expected.toDouble(), 1e-6) << part << f;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ItemModelOutputs,
                         testing::Values(ModelCase{"model_bfi_25.json", 5}, ModelCase{"model_bfi_25.json", 3},
                                         ModelCase{"model_holzinger_swineford.json", 3}),
                         [](const auto& info) {
                           const std::string name = info.param.fixture;
                           return name.substr(6, name.size() - 11) + "_" + std::to_string(info.param.factors);
                         });

// The notes where the fit is poor (bfi neuroticism: lavaan's RMSEA 0.15), where it is undefined
// (two items, df = -1) and where the scale has three items (omega without an item leaves two,
// which cannot identify one factor); the words are the notes' own.
TEST(ItemModelNotes, PoorFitTwoItemsAndThreeItemsAreSaid) {
  const auto notes = [](const char* fixture) {
    return Strings(JsonOf(AnalysedFixture(ReadJsonFile(testing_files::FixtureOf("reliability", fixture)), 3))
                       .value("notes")
                       .toArray());
  };
  const auto with = [](const QStringList& notes, const QString& start) {
    return std::count_if(notes.begin(), notes.end(),
                         [&](const QString& note) { return note.startsWith(start); });
  };
  const QStringList poor = notes("model_bfi_neuroticism.json");
  EXPECT_EQ(with(poor, "一因子モデルの適合が悪く (CFI = "), 1) << poor.join('\n').toStdString();
  EXPECT_EQ(with(notes("model_bfi_extraversion.json"), "一因子モデルの適合が悪く"), 0);
  const QStringList two = notes("model_bfi_two_items.json");
  EXPECT_EQ(with(two, "一因子モデルは項目が 2 つでは自由度がないため、適合度は定義されません"), 1);
  const QStringList three = notes("model_bfi_three_items.json");
  EXPECT_EQ(with(three, "項目が 3 つのため、項目を削除したときの ω は定義されません"), 1);
  const QJsonObject json = JsonOf(AnalysedFixture(
      ReadJsonFile(testing_files::FixtureOf("reliability", "model_bfi_three_items.json")), 3));
  for (const QJsonValue& item : json["item_statistics"].toArray())
    EXPECT_TRUE(item.toObject()["omega_if_deleted"].isNull());
}

// A matrix file of 51 variables (beyond the covariance window's 50): every variance 1, every
// covariance 0.3. By hand: alpha = 51 / 50 (1 - 51 / (51 + 51 * 50 * 0.3)) = 0.95625; omega of the
// one factor that reproduces the matrix exactly (loadings sqrt 0.3, residual variances 0.7) is
// 51^2 0.3 / (51^2 0.3 + 51 0.7) = 0.95625 too, with chisq 0 on 51 * 52 / 2 - 102 = 1224 degrees of
// freedom.
TEST(ItemModelInputs, AMatrixFileOfMoreThanFiftyVariables) {
  const int k = 51;
  QTemporaryDir dir;
  const QString path = dir.filePath("large.txt");
  std::string text = "/* 51 variables\n*/\n51 51\n/* columns 1 to 51\n*/\n";
  for (int i = 1; i <= k; ++i) {
    for (int j = 1; j <= i; ++j)
      text += (j == i ? "1.0" : "0.3") + std::string(j == i ? "\n" : " ");
  }
  testing_files::Write(path, text);
  const ItemAnalysis analysis = AnalyseCovarianceFile(path, 400, 0.95L, kSettings);
  ASSERT_EQ(analysis.k, k);
  EXPECT_NEAR(static_cast<double>(analysis.alpha), 0.95625, 1e-12);
  ASSERT_TRUE(analysis.reliability.omega.total);
  EXPECT_NEAR(*analysis.reliability.omega.total, 0.95625, 1e-6);
  ASSERT_TRUE(analysis.reliability.fit.defined);
  EXPECT_EQ(analysis.reliability.fit.df, 1224);
  EXPECT_NEAR(analysis.reliability.fit.chisq, 0.0, 1e-6);
}

// One item is nothing to analyse: the message says that a scale needs two, from a data file's
// column and from a matrix file alike, where alpha's k / (k - 1) divided by zero before.
TEST(ItemModelInputs, OneItemIsRefusedWithTheReason) {
  QTemporaryDir dir;
  testing_files::Write(dir.filePath("sat.csv"), "SATV,SATQ\n500,520\n600,580\n450,470\n700,690\n");
  testing_files::Write(dir.filePath("one.txt"), "/* one variable\n*/\n1 1\n/* column 1\n*/\n2.0\n");
  const QStringList runs[] = {
      {"items", dir.filePath("sat.csv"), dir.filePath("out.txt"), "--columns", "SATV"},
      {"items", dir.filePath("one.txt"), dir.filePath("out.txt"), "--matrix"},
  };
  for (const QStringList& arguments : runs) {
    QString message;
    EXPECT_NE(RunCli(arguments + QStringList{"--encoding", "UTF-8"}, TextSettings(), &message), 0);
    EXPECT_EQ(message, "項目分析には 2 つ以上の項目が要ります (項目: 1)")
        << arguments.join(' ').toStdString();
  }
}

// --factors reaches the exploratory omega hierarchical; a count below two is refused.
TEST(ItemModelInputs, FactorsOption) {
  QTemporaryDir dir;
  const QJsonObject fixture =
      ReadJsonFile(testing_files::FixtureOf("reliability", "model_holzinger_swineford.json"));
  // The fixture's matrix as a matrix file (denominator N - 1, one block).
  const QJsonArray rows = fixture["covariance"].toArray();
  const double n = fixture["observations"].toDouble();
  std::string text = "/* x1-x9\n*/\n9 9\n/* columns 1 to 9\n*/\n";
  for (qsizetype i = 0; i < rows.size(); ++i) {
    for (qsizetype j = 0; j <= i; ++j)
      text += QString::number(rows[i].toArray()[j].toDouble() * n / (n - 1.0), 'g', 17).toStdString() +
              (j == i ? "\n" : " ");
  }
  testing_files::Write(dir.filePath("hs.txt"), text);
  QString message;
  ASSERT_EQ(RunCli({"items", dir.filePath("hs.txt"), dir.filePath("out.json"), "--matrix", "--format", "json",
                    "--factors", "2", "--observations", QString::number(n), "--encoding", "UTF-8"},
                   TextSettings(), &message),
            0)
      << message.toStdString();
  const QJsonObject hierarchical = ReadJsonFile(dir.filePath("out.json"))["omega_hierarchical"].toObject();
  QJsonObject psych;
  for (const QJsonValue& record : fixture["schmid_leiman"].toArray())
    if (record.toObject()["factors"].toInt() == 2) psych = record.toObject();
  EXPECT_EQ(hierarchical["factors"].toInt(), 2);
  EXPECT_NEAR(hierarchical["omega_h"].toDouble(), psych["omega_h"].toDouble(), 1e-6);
  EXPECT_NE(RunCli({"items", dir.filePath("hs.txt"), dir.filePath("out.json"), "--matrix", "--factors", "1"},
                   TextSettings(), &message),
            0);
  EXPECT_TRUE(message.contains("--factors")) << message.toStdString();
}

} // namespace
} // namespace alphacalc
