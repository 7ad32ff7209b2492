#include "cli/cli.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "datafiles/import_formats.h"
#include "support/files.h"
#include "support/qt_printers.h"

// The bifactor and higher-order models of `alphacalc-cli scales` against lavaan's fits and semTools'
// compRelSEM: tests/reliability/reference/model_fixtures.R wrote the expected figures
// (tests/reliability/fixtures/model_*.json) from the same data as the CSV files here
// (tests/scales/reference/holzinger_swineford_data.R wrote HolzingerSwineford1939's; the bfi
// files are psych's bfi, every row and its complete rows). Omegas, ECV and fit indices to 1e-6,
// loadings and residual variances to 1e-5, as the library's own tests take them. The fixtures
// turn each factor to a non-negative sum of loadings, as the outputs do.
namespace alphacalc {
namespace {

using testing_files::Content;
using testing_files::Fixture;
using testing_files::FixtureOf;

constexpr double kOmega = 1e-6;
constexpr double kLoadings = 1e-5;

QJsonObject ReadJson(const QString& path) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(Content(path)), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << path.toStdString();
  return document.object();
}

class ScaleModelsCliTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    for (const char* name :
         {"holzinger_swineford.csv", "holzinger_swineford.keys", "bfi_complete.csv", "bfi.csv", "bfi.keys"})
      QFile::copy(Fixture(name), name);
  }
  void TearDown() override { QDir::setCurrent(m_previous); }

  static QString Scales(const QStringList& arguments) {
    QString message;
    EXPECT_EQ(RunCli(QStringList{"scales"} + arguments + QStringList{"--encoding", "UTF-8", "--decimal", "."},
                     TextSettings(), &message),
              0)
        << message.toStdString();
    return message;
  }

  QTemporaryDir m_dir;
  QString m_previous;
};

void ExpectList(const QJsonValue& actual, const QJsonValue& expected, double tolerance, const char* what) {
  const QJsonArray a = actual.toArray(), e = expected.toArray();
  ASSERT_EQ(a.size(), e.size()) << what;
  for (qsizetype i = 0; i < e.size(); ++i)
    EXPECT_NEAR(a[i].toDouble(), e[i].toDouble(), tolerance) << what << " " << i;
}

// A model's fit against lavaan's fitMeasures and lavResiduals: the residuals' items by their labels.
void ExpectFit(const QJsonObject& fit, const QJsonObject& e, const QJsonArray& labels) {
  for (const char* key : {"chisq", "pvalue", "cfi", "tli", "rmsea", "rmsea_pvalue", "srmr"})
    EXPECT_NEAR(fit[key].toDouble(), e[key].toDouble(), kOmega) << key;
  EXPECT_EQ(fit["df"].toInt(), e["df"].toInt());
  ExpectList(fit["rmsea_ci"], e["rmsea_ci"], kOmega, "rmsea_ci");
  const QJsonArray residuals = fit["largest_residuals"].toArray(),
                   expected = e["largest_residuals"].toArray();
  ASSERT_EQ(residuals.size(), expected.size());
  for (qsizetype i = 0; i < expected.size(); ++i) {
    const QJsonArray items = expected[i]["items"].toArray();
    EXPECT_EQ(residuals[i]["items"].toArray(),
              (QJsonArray{labels[items[0].toInt() - 1], labels[items[1].toInt() - 1]}))
        << i;
    EXPECT_NEAR(residuals[i]["residual"].toDouble(), expected[i]["residual"].toDouble(), kOmega) << i;
  }
}

struct FixtureCase {
  const char* name;
  QStringList arguments;
  const char* fixture;
  friend void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.name; }
};

class ScaleModelsAgainstLavaan : public ScaleModelsCliTest,
                                 public testing::WithParamInterface<FixtureCase> {};

// HolzingerSwineford1939's three scales (its bifactor fit a Heywood case: x1's residual variance at
// zero), and the bfi's five scales keyed as psych keys them, whose reversed items the fixture
// reflects before lavaan sees them; from the complete rows, and from every row with listwise
// deletion, which leaves out of the models each row with an empty cell in any scale.
TEST_P(ScaleModelsAgainstLavaan, JsonHoldsTheModelsOfTheScales) {
  const FixtureCase& c = GetParam();
  Scales(c.arguments + QStringList{"out.json", "--format", "json"});
  const QJsonObject document = ReadJson("out.json");
  const QJsonObject expected = ReadJson(FixtureOf(QStringLiteral("reliability"), c.fixture));
  const QJsonArray labels = expected["items"].toArray();
  ASSERT_EQ(labels.size(), document["item_scale_correlations"].toArray().size());

  const QJsonObject bifactor = document["bifactor"].toObject();
  const QJsonObject b = expected["bifactor"].toObject();
  EXPECT_EQ(bifactor["model"].toString(), "bifactor");
  EXPECT_EQ(bifactor["observations"].toInt(), expected["observations"].toInt());
  for (const char* key : {"omega_h", "omega_total", "ecv"})
    EXPECT_NEAR(bifactor[key].toDouble(), b[key].toDouble(), kOmega) << key;
  ExpectList(bifactor["subscale_omega_h"], b["subscale_omega_h"], kOmega, "subscale_omega_h");
  for (const char* key : {"general_loadings", "group_loadings", "residual_variances"})
    ExpectList(bifactor[key], b[key], kLoadings, key);
  EXPECT_EQ(bifactor["heywood"].toBool(), b["heywood"].toBool());
  ExpectFit(bifactor["fit"].toObject(), b["fit"].toObject(), labels);

  const QJsonObject higher = document["higher_order"].toObject();
  const QJsonObject h = expected["higher_order"].toObject();
  EXPECT_EQ(higher["model"].toString(), "higher_order");
  EXPECT_NEAR(higher["omega_higher_order"].toDouble(), h["omega_higher"].toDouble(), kOmega);
  EXPECT_NEAR(higher["omega_total"].toDouble(), h["omega_total"].toDouble(), kOmega);
  ExpectList(higher["scale_omega"], h["scale_omega"], kOmega, "scale_omega");
  for (const char* key : {"factor_loadings", "loadings", "residual_variances"})
    ExpectList(higher[key], h[key], kLoadings, key);
  EXPECT_EQ(higher["heywood"].toBool(), h["heywood"].toBool());
  ExpectFit(higher["fit"].toObject(), h["fit"].toObject(), labels);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ScaleModelsAgainstLavaan,
    testing::Values(
        FixtureCase{"holzinger_swineford",
                    {"holzinger_swineford.csv", "--keys", "holzinger_swineford.keys"},
                    "model_holzinger_swineford.json"},
        FixtureCase{"bfi_keyed", {"bfi_complete.csv", "--keys", "bfi.keys"}, "model_bfi_keyed_scales.json"},
        FixtureCase{"bfi_listwise",
                    {"bfi.csv", "--keys", "bfi.keys", "--missing", "listwise"},
                    "model_bfi_keyed_scales.json"}),
    [](const testing::TestParamInfo<FixtureCase>& info) { return std::string(info.param.name); });

// The Heywood case is flagged in every output: its note names the model and the item, the text
// report's and the workbook's figures name the model of each omega, CSV marks the model.
TEST_F(ScaleModelsCliTest, HeywoodCaseIsFlaggedWithItsItem) {
  const QString heywood =
      QStringLiteral("双因子モデル: 不適解 (項目 x1 の残差分散が 0 です。0 に固定して推定しました)");
  Scales({"holzinger_swineford.csv", "out.json", "--keys", "holzinger_swineford.keys", "--format", "json"});
  const QJsonObject document = ReadJson("out.json");
  EXPECT_EQ(document["bifactor"]["notes"].toArray(), QJsonArray{heywood});
  // The higher-order solution is proper (its note says only that it fits poorly).
  for (const QJsonValue& note : document["higher_order"]["notes"].toArray())
    EXPECT_FALSE(note.toString().contains(QStringLiteral("不適解"))) << note.toString().toStdString();

  Scales({"holzinger_swineford.csv", "out.txt", "--keys", "holzinger_swineford.keys"});
  const QString text = QString::fromStdString(Content("out.txt"));
  EXPECT_TRUE(text.contains(heywood)) << text.toStdString();
  // Each omega on its line as lavaan and semTools give it (model_holzinger_swineford.json), in the
  // report's 7 decimals.
  const QJsonObject expected =
      ReadJson(FixtureOf(QStringLiteral("reliability"), QStringLiteral("model_holzinger_swineford.json")));
  for (const auto& [caption, value] :
       {std::pair{QStringLiteral("ω_h (双因子モデル)"), expected["bifactor"]["omega_h"].toDouble()},
        std::pair{QStringLiteral("ω_ho (高次因子モデル、二次因子)"),
                  expected["higher_order"]["omega_higher"].toDouble()},
        std::pair{QStringLiteral("ω total (高次因子モデル)"),
                  expected["higher_order"]["omega_total"].toDouble()}}) {
    const qsizetype at = text.indexOf(caption);
    ASSERT_GE(at, 0) << caption.toStdString();
    const QString line = text.mid(at, text.indexOf(QLatin1Char('\n'), at) - at);
    EXPECT_NEAR(line.section(QLatin1Char('='), 1).trimmed().toDouble(), value, 1e-6) << line.toStdString();
  }

  Scales({"holzinger_swineford.csv", "out.csv", "--keys", "holzinger_swineford.keys", "--format", "csv"});
  const QStringList lines = QString::fromStdString(Content("out.csv")).split(QStringLiteral("\r\n"));
  const qsizetype figures = lines.indexOf(QStringLiteral("model_figure,bifactor,higher_order"));
  ASSERT_GE(figures, 0);
  EXPECT_TRUE(lines.mid(figures).contains(QStringLiteral("heywood,true,false")));
}

// The workbook's sheet of the models: each omega a number beside its caption, which names its
// model, and the notes below.
TEST_F(ScaleModelsCliTest, TheWorkbookHoldsTheModelsAsNumbers) {
  Scales({"holzinger_swineford.csv", "out.xlsx", "--keys", "holzinger_swineford.keys", "--format", "xlsx"});
  const Worksheet sheet =
      ImportDataFile(QDir::current().filePath("out.xlsx"), TextSettings{CodePage::Utf8(), QLatin1Char('.')},
                     "双因子・高次因子モデル");
  const QJsonObject expected =
      ReadJson(FixtureOf(QStringLiteral("reliability"), QStringLiteral("model_holzinger_swineford.json")));
  const QJsonObject b = expected["bifactor"].toObject(), h = expected["higher_order"].toObject();
  const auto row = [&sheet](const QString& caption) {
    for (int r = 1; r < sheet.RowCount(); ++r) {
      if (sheet.Cell(1, r) == caption) return r;
    }
    ADD_FAILURE() << caption.toStdString() << " not in the sheet";
    return 1;
  };
  EXPECT_EQ(sheet.Cell(1, 1), "双因子モデル");
  for (const auto& [caption, value] :
       {std::pair{QStringLiteral("ω_h (双因子モデル)"), b["omega_h"].toDouble()},
        std::pair{QStringLiteral("ω total (双因子モデル)"), b["omega_total"].toDouble()},
        std::pair{QStringLiteral("ECV (一般因子の共通分散の割合)"), b["ecv"].toDouble()},
        std::pair{QStringLiteral("ω_ho (高次因子モデル、二次因子)"), h["omega_higher"].toDouble()},
        std::pair{QStringLiteral("ω total (高次因子モデル)"), h["omega_total"].toDouble()}}) {
    bool number = false;
    EXPECT_NEAR(sheet.Cell(2, row(caption)).toDouble(&number), value, kOmega) << caption.toStdString();
    EXPECT_TRUE(number) << caption.toStdString();
  }
  row(QStringLiteral("高次因子モデル"));
  row(QStringLiteral("双因子モデル: 不適解 (項目 x1 の残差分散が 0 です。0 に固定して推定しました)"));
}

// With one scale neither model has a place (a general factor beside one group factor is that
// factor): both members are there with their figures null and a note saying why; with two scales
// the bifactor model is fitted and the higher-order one, whose second-order loadings two scales
// cannot identify, is not.
TEST_F(ScaleModelsCliTest, FewScalesLeaveTheModelsUndefinedWithANote) {
  struct Case {
    QStringList scales;
    bool bifactor;
    QStringList higherNotes;
  };
  const QString needsTwo = QStringLiteral("双因子モデルには尺度が 2 つ以上必要です (尺度 1)");
  const QString needsThree = QStringLiteral("高次因子モデルには尺度が 3 つ以上必要です (尺度 %1)");
  const std::vector<Case> cases{
      {{"--scale", "agree: -A1 A2 A3 A4 A5"}, false, {needsThree.arg(1)}},
      {{"--scale", "agree: -A1 A2 A3 A4 A5", "--scale", "conscientious: C1 C2 C3 -C4 -C5"},
       true,
       {needsThree.arg(2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scales.join(' ').toStdString());
    Scales(QStringList{"bfi_complete.csv", "out.json", "--format", "json"} + c.scales);
    const QJsonObject document = ReadJson("out.json");
    const QJsonObject bifactor = document["bifactor"].toObject(),
                      higher = document["higher_order"].toObject();
    EXPECT_EQ(bifactor["omega_h"].isDouble(), c.bifactor);
    EXPECT_EQ(bifactor["fit"].isObject(), c.bifactor);
    EXPECT_TRUE(higher["omega_higher_order"].isNull());
    EXPECT_TRUE(higher["fit"].isNull());
    EXPECT_TRUE(higher["loadings"].isNull());
    // bfi's complete rows, as R counts them (tests/scales/reference/scoreitems_fixtures.R).
    EXPECT_EQ(bifactor["observations"].toInt(), 2436);
    EXPECT_EQ(bifactor["notes"].toArray().contains(needsTwo), !c.bifactor);
    EXPECT_EQ(higher["notes"].toArray(), QJsonArray::fromStringList(c.higherNotes));
  }
}

// An item keyed in two scales would load on two group factors: the models are not fitted, and
// the note names the item.
TEST_F(ScaleModelsCliTest, ItemInTwoScalesIsNamed) {
  Scales({"holzinger_swineford.csv", "out.json", "--format", "json", "--scale", "a: x1 x2 x3", "--scale",
          "b: x3 x4 x5", "--scale", "c: x7 x8 x9"});
  const QJsonObject document = ReadJson("out.json");
  EXPECT_TRUE(document["bifactor"]["omega_h"].isNull());
  EXPECT_EQ(document["bifactor"]["notes"].toArray(),
            QJsonArray{QStringLiteral("双因子モデル: 項目 x3 が複数の尺度にあるため、当てはめません")});
  EXPECT_EQ(document["higher_order"]["notes"].toArray(),
            QJsonArray{QStringLiteral("高次因子モデル: 項目 x3 が複数の尺度にあるため、当てはめません")});
}

} // namespace
} // namespace alphacalc
