#include "cli/cli.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "reliability/json_fixture.h"
#include "support/files.h"

// alphacalc-cli items --missing pairwise|fiml on answers with gaps, against R psych's alpha() and
// lavaan's cfa(missing = "ml"): tests/reliability/reference/missing_fixtures.R writes the answers
// (gaps_*.csv) and every expected number (gaps_*.json).
namespace alphacalc {
namespace {

using namespace reliability_fixtures;

constexpr double kClosed = 1e-9;
constexpr double kFit = 1e-6;

std::string Fixture(const std::string& name) {
  return std::string(ALPHACALC_TESTS_ROOT) + "/reliability/fixtures/" + name;
}

class CliGapsTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
  }
  void TearDown() override { QDir::setCurrent(m_previous); }

  // The JSON output of items on the fixture's answers by the method.
  static QJsonObject Items(const std::string& name, const char* method, QStringList more = {}) {
    QString message;
    const QStringList arguments =
        QStringList{"items",    QString::fromStdString(Fixture("gaps_" + name + ".csv")),
                    "out.json", "--missing",
                    method,     "--format",
                    "json"} +
        more;
    EXPECT_EQ(RunCli(arguments, TextSettings(), &message), 0) << message.toStdString();
    QFile file("out.json");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
  }

  QTemporaryDir m_dir;
  QString m_previous;
};

std::vector<double> Column(const QJsonObject& json, const char* key) {
  std::vector<double> values;
  for (const QJsonValue& item : json["item_statistics"].toArray())
    values.push_back(item.toObject()[key].toDouble(-99));
  return values;
}

void ExpectAll(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
               const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t j = 0; j < expected.size(); ++j)
    EXPECT_NEAR(actual[j], expected[j], tolerance) << what << " of item " << j + 1;
}

std::vector<double> Counts(const QJsonArray& array) {
  std::vector<double> values;
  for (const QJsonValue& value : array)
    values.push_back(value.toDouble(-1));
  return values;
}

const char* const kWholeCases[] = {"bfi_agree", "bfi_neuroticism", "mcar", "mar", "everyone_gap"};

TEST_F(CliGapsTest, PairwiseFiguresAreThoseOfPsychAlpha) {
  for (const char* name : kWholeCases) {
    SCOPED_TRACE(name);
    const Json expected = ReadJson(Fixture(std::string("gaps_") + name + ".json")).get_child("pairwise");
    const Json& psych = expected.get_child("alpha");
    const QJsonObject json = Items(name, "pairwise");
    EXPECT_EQ(json["missing"].toString(), "pairwise");
    EXPECT_EQ(json["observations"].toDouble(), Number(expected, "respondents"));
    ExpectAll(Counts(json["n_per_item"].toArray()), Numbers(expected, "answers"), 0, "answers");
    // The fewest answers to two items: the smallest count off the diagonal of R's pair counts.
    const std::vector<std::vector<double>> pairs = [&] {
      std::vector<std::vector<double>> rows;
      for (const auto& row : expected.get_child("pairs"))
        rows.push_back(Numbers(row.second));
      return rows;
    }();
    double fewest = 1e300;
    for (std::size_t p = 0; p < pairs.size(); ++p)
      for (std::size_t q = 0; q < pairs.size(); ++q)
        if (p != q) fewest = std::min(fewest, pairs[p][q]);
    EXPECT_EQ(json["n_pairs_min"].toDouble(), fewest);

    EXPECT_NEAR(json["alpha"].toDouble(), Number(psych, "raw_alpha"), kClosed);
    EXPECT_NEAR(json["standardized_alpha"].toDouble(), Number(psych, "std_alpha"), kClosed);
    EXPECT_NEAR(json["standardized_coefficients"].toObject()["lambda6"].toDouble(), Number(psych, "g6"),
                kClosed);
    EXPECT_NEAR(json["alpha_ci_duhachek"].toObject()["ase"].toDouble(), Number(psych, "ase"), kClosed);
    ExpectAll(Column(json, "mean"), Numbers(psych, "mean"), kClosed, "mean");
    ExpectAll(Column(json, "sd"), Numbers(psych, "sd"), kClosed, "sd");
    ExpectAll(Column(json, "r"), Numbers(psych, "raw_r"), kClosed, "raw.r");
    ExpectAll(Column(json, "r_drop"), Numbers(psych, "r_drop"), kClosed, "r.drop");
    ExpectAll(Column(json, "alpha_if_deleted"), Numbers(psych, "alpha_drop"), kClosed, "alpha if dropped");
    ExpectAll(Column(json, "std_alpha_if_deleted"), Numbers(psych, "std_alpha_drop"), kClosed,
              "std.alpha if dropped");
  }
}

// The patterns of answered items, counted here from the answers themselves.
int Patterns(const std::string& name) {
  std::ifstream in(Fixture("gaps_" + name + ".csv"));
  std::string line;
  std::getline(in, line);
  std::set<std::vector<bool>> patterns;
  while (std::getline(in, line)) {
    std::vector<bool> answered;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find(',', start)) != std::string::npos; start = end + 1)
      answered.push_back(end > start);
    answered.push_back(start < line.size());
    if (std::find(answered.begin(), answered.end(), true) != answered.end()) patterns.insert(answered);
  }
  return static_cast<int>(patterns.size());
}

TEST_F(CliGapsTest, FimlOmegaIsLavaansFit) {
  for (const char* name : kWholeCases) {
    SCOPED_TRACE(name);
    const Json expected = ReadJson(Fixture(std::string("gaps_") + name + ".json")).get_child("fiml");
    const Json& lavaan = expected.get_child("omega");
    const QJsonObject json = Items(name, "fiml");
    EXPECT_EQ(json["missing"].toString(), "fiml");
    EXPECT_EQ(json["patterns"].toDouble(), Patterns(name));
    const QJsonObject omega = json["coefficients"].toObject()["omega"].toObject();
    EXPECT_NEAR(omega["total"].toDouble(), Number(lavaan, "total"), kFit);
    EXPECT_NEAR(omega["ci"].toObject()["lower"].toDouble(), Number(lavaan, "lower"), kFit);
    EXPECT_NEAR(omega["ci"].toObject()["upper"].toDouble(), Number(lavaan, "upper"), kFit);
    ExpectAll(Column(json, "omega_if_deleted"), Numbers(lavaan, "if_deleted"), kFit, "omega if deleted");
    ExpectAll(Column(json, "mean"), Numbers(expected, "em_means"), kFit, "EM means");
    // Alpha of the EM matrix, k / (k - 1) (1 - trace / sum), from lavCor's matrix.
    double trace = 0, sum = 0;
    std::size_t p = 0;
    for (const auto& row : expected.get_child("em_covariance")) {
      const std::vector<double> values = Numbers(row.second);
      for (std::size_t q = 0; q < values.size(); ++q)
        sum += values[q];
      trace += values[p++];
    }
    const double k = static_cast<double>(p);
    EXPECT_NEAR(json["alpha"].toDouble(), k / (k - 1) * (1 - trace / sum), kFit);
  }
}

// A pair never answered together, an item nobody answered: the figures that need the whole
// matrix are empty (JSON null), a note names the items, and the command succeeds.
TEST_F(CliGapsTest, AMatrixWithAGapLeavesTheScaleFiguresUndefinedWithANote) {
  const struct {
    const char* name;
    const char* method;
    std::vector<QString> named; // in the note
  } cases[] = {
      {"never_together", "pairwise", {"V1", "V2"}},
      {"never_together", "fiml", {"V1", "V2"}},
      {"no_answer", "pairwise", {"V3"}},
      {"no_answer", "fiml", {"V3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.method);
    const QJsonObject json = Items(c.name, c.method);
    EXPECT_TRUE(json["alpha"].isNull());
    EXPECT_TRUE(json["standardized_alpha"].isNull());
    EXPECT_TRUE(json["coefficients"].toObject()["glb"].isNull());
    const QJsonArray notes = json["notes"].toArray();
    const bool named = std::any_of(notes.begin(), notes.end(), [&](const QJsonValue& note) {
      return std::all_of(c.named.begin(), c.named.end(),
                         [&](const QString& label) { return note.toString().contains("「" + label + "」"); });
    });
    EXPECT_TRUE(named) << QJsonDocument(notes).toJson().toStdString();
  }
}

// psych's pairwise matrix of the case "few" has a negative eigenvalue: alpha stays, lambda6, GLB
// and omega are empty, with the note.
TEST_F(CliGapsTest, APairwiseMatrixNotSemidefiniteKeepsAlphaOnly) {
  const Json psych = ReadJson(Fixture("gaps_few.json")).get_child("pairwise");
  ASSERT_LT(Number(psych, "min_eigenvalue"), 0);
  const QJsonObject json = Items("few", "pairwise");
  EXPECT_NEAR(json["alpha"].toDouble(), Number(psych.get_child("alpha"), "raw_alpha"), kClosed);
  const QJsonObject coefficients = json["coefficients"].toObject();
  EXPECT_TRUE(coefficients["lambda6"].isNull());
  EXPECT_TRUE(coefficients["glb"].isNull());
  EXPECT_TRUE(coefficients["omega"].toObject()["total"].isNull());
  EXPECT_FALSE(json["notes"].toArray().isEmpty());
}

// Each resample is analysed by the method: the same seed gives the same bytes on one thread and on
// three, and the percentile interval of alpha holds the method's own alpha.
TEST_F(CliGapsTest, TheBootstrapRepeatsTheMethodAlikeOnAnyNumberOfThreads) {
  for (const char* method : {"pairwise", "fiml"}) {
    SCOPED_TRACE(method);
    std::string bytes[2];
    for (int run = 0; run < 2; ++run) {
      const QJsonObject json =
          Items("mcar", method, {"--bootstrap", "40", "--seed", "11", "--threads", run == 0 ? "1" : "3"});
      const QJsonArray alpha = json["bootstrap"].toObject()["intervals"].toObject()["alpha"].toArray();
      ASSERT_EQ(alpha.size(), 2);
      EXPECT_LE(alpha[0].toDouble(2), json["alpha"].toDouble());
      EXPECT_GE(alpha[1].toDouble(-1), json["alpha"].toDouble());
      bytes[run] = testing_files::Content("out.json");
    }
    EXPECT_EQ(bytes[0], bytes[1]);
  }
}

// The scales of bfi with their own gaps, against psych: each score the mean (or sum) of the keyed
// items answered (scoreItems(impute = "none")), each scale's alpha psych's pairwise alpha of its
// items (the agreeableness fixture's), and the scores resting on fewer items counted from R's
// numbers of items answered.
TEST_F(CliGapsTest, ScalesScoreTheAnsweredItemsAndAnalyseEachScaleByTheMethod) {
  const Json expected = ReadJson(Fixture("gaps_bfi_scores.json"));
  QStringList arguments{"scales",   QString::fromStdString(Fixture("gaps_bfi_items.csv")),
                        "out.json", "--missing",
                        "pairwise", "--format",
                        "json"};
  std::vector<std::string> names;
  for (const auto& [name, keys] : expected.get_child("keys")) {
    QString definition = QString::fromStdString(name) + ":";
    for (const auto& key : keys)
      definition += " " + QString::fromStdString(key.second.data());
    arguments << "--scale" << definition;
    names.push_back(name);
  }
  for (const bool totals : {false, true}) {
    SCOPED_TRACE(totals ? "sum" : "mean");
    QString message;
    ASSERT_EQ(RunCli(arguments + QStringList{"--scores", "scores.csv"} +
                         (totals ? QStringList{"--totals"} : QStringList{}),
                     TextSettings(), &message),
              0)
        << message.toStdString();
    std::ifstream in("scores.csv");
    std::string line;
    std::getline(in, line);
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> fields;
      std::stringstream split(line);
      for (std::string field; std::getline(split, field, ',');)
        fields.push_back(field);
      if (!line.empty() && line.back() == ',') fields.push_back("");
      rows.push_back(fields);
    }
    std::size_t s = 0;
    for (const auto& [name, scores] : expected.get_child(totals ? "sum" : "mean")) {
      std::size_t i = 0;
      for (const auto& score : scores) {
        ASSERT_LT(i, rows.size());
        const std::string& field = rows[i][rows[i].size() - names.size() + s];
        if (score.second.data() == "NA" || score.second.data() == "null" || score.second.data().empty())
          EXPECT_EQ(field, "") << "observation " << i + 1;
        else
          EXPECT_NEAR(std::stod(field), std::stod(score.second.data()), kClosed) << "observation " << i + 1;
        ++i;
      }
      ++s;
    }
  }
  QFile file("out.json");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonArray scales = QJsonDocument::fromJson(file.readAll()).object()["scales"].toArray();
  ASSERT_EQ(static_cast<std::size_t>(scales.size()), names.size());
  std::size_t s = 0;
  for (const auto& [name, answered] : expected.get_child("answered")) {
    long long partial = 0;
    for (const auto& count : answered)
      partial += std::stod(count.second.data()) > 0 && std::stod(count.second.data()) < 5;
    EXPECT_EQ(scales[static_cast<qsizetype>(s)].toObject()["partial_scores"].toDouble(), partial) << names[s];
    EXPECT_EQ(scales[static_cast<qsizetype>(s)].toObject()["missing"].toString(), "pairwise");
    ++s;
  }
  const Json agree = ReadJson(Fixture("gaps_bfi_agree.json")).get_child("pairwise").get_child("alpha");
  EXPECT_NEAR(scales[0].toObject()["alpha"].toDouble(), Number(agree, "raw_alpha"), kClosed);
}

} // namespace
} // namespace alphacalc
