#include "reliability/omega.h"
#include "reliability/reliability.h"

#include "reliability/json_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <random>
#include <thread>

namespace alphacalc {
namespace {

using namespace reliability_fixtures;

// lavaan's estimates (tests/reliability/reference/omega_fixtures.R) agree with ours to this.
constexpr double kLavaan = 1e-6;

// The code of a fit's note for a failure's message, -1 for none.
int NoteCodeOf(const OmegaFit& fit) {
  return fit.note ? static_cast<int>(fit.note->code) : -1;
}

std::vector<std::string> OmegaFixtures() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(ALPHACALC_TEST_DATA "/fixtures")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("omega_") && name.ends_with(".json")) paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], kLavaan) << what << " " << i;
}

class OmegaAgainstLavaan : public testing::TestWithParam<std::string> {};

TEST_P(OmegaAgainstLavaan, EstimatesAndIntervals) {
  const Json fixture = ReadJson(GetParam());
  const Eigen::MatrixXd s = Matrix(fixture, "covariance");
  const long long n = static_cast<long long>(Number(fixture, "observations"));
  const bool heywood = fixture.get<bool>("heywood");

  const OmegaFit fit = FitOmega(s, n, 0.95);
  ASSERT_TRUE(fit.converged) << NoteCodeOf(fit);
  ASSERT_TRUE(fit.total);
  EXPECT_NEAR(*fit.total, Number(fixture, "omega"), kLavaan);
  ExpectNear(fit.loadings, Numbers(fixture, "loadings"), "loadings");
  ExpectNear(fit.residualVariances, Numbers(fixture, "residual_variances"), "residual variances");
  EXPECT_EQ(fit.heywood, heywood);
  if (heywood) {
    EXPECT_EQ(fit.note, Note{NoteCode::OmegaHeywood});
    EXPECT_FALSE(fit.lower || fit.upper || fit.standardError);
    return;
  }
  EXPECT_FALSE(fit.note);
  ASSERT_TRUE(fit.standardError);
  EXPECT_NEAR(*fit.standardError, Number(fixture, "omega_se"), kLavaan);
  for (const auto& [unused, interval] : fixture.get_child("intervals")) {
    const double level = Number(interval, "level");
    const OmegaFit atLevel = FitOmega(s, n, level);
    ASSERT_TRUE(atLevel.lower && atLevel.upper) << level;
    EXPECT_EQ(atLevel.level, level);
    EXPECT_NEAR(*atLevel.lower, Number(interval, "lower"), kLavaan) << level;
    EXPECT_NEAR(*atLevel.upper, Number(interval, "upper"), kLavaan) << level;
  }
}

// The item analysis's omega of the scale without each item: lavaan's fit of the other items, a
// Heywood case among them bounded at zero, two items left undefined; on one thread and on two.
TEST_P(OmegaAgainstLavaan, OmegaIfDeletedOnOneAndTwoThreads) {
  const Json fixture = ReadJson(GetParam());
  const Eigen::MatrixXd s = Matrix(fixture, "covariance");
  const long long n = static_cast<long long>(Number(fixture, "observations"));
  const std::vector<std::optional<double>> expected = OptionalNumbers(fixture, "omega_if_deleted");
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(s.rows()));
  // Where lavaan's fit of the other items is a Heywood case, ours is too.
  Eigen::Index item = 0;
  for (const auto& [unused, heywood] : fixture.get_child("heywood_if_deleted")) {
    ASSERT_EQ(heywood.data() != "null", expected.at(static_cast<std::size_t>(item)).has_value()) << item;
    if (heywood.data() != "null") {
      EXPECT_EQ(FitOmega(WithoutItem(s, item), n, 0.95).heywood, heywood.get_value<bool>()) << item;
    }
    ++item;
  }
  ASSERT_EQ(item, s.rows());

  // The item analysis takes the covariance matrix with denominator N - 1.
  const Eigen::MatrixXd c = s * (static_cast<double>(n) / static_cast<double>(n - 1));
  for (const int threads : {1, 2}) {
    const ReliabilityAnalysis analysis = AnalyseReliability(c, ReliabilityOptions{n, 0.95, true, threads});
    ASSERT_EQ(analysis.items.size(), expected.size());
    for (std::size_t j = 0; j < expected.size(); ++j) {
      const std::optional<double>& omega = analysis.items[j].omegaIfDeleted;
      ASSERT_EQ(omega.has_value(), expected[j].has_value()) << "item " << j << ", " << threads << " threads";
      if (!expected[j]) continue;
      EXPECT_LE(std::abs(*omega - *expected[j]), kLavaan * std::abs(*expected[j]))
          << "item " << j << ", " << threads << " threads: " << *omega << " against lavaan's "
          << *expected[j];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, OmegaAgainstLavaan, testing::ValuesIn(OmegaFixtures()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return std::filesystem::path(info.param).stem().string();
                         });

TEST(Omega, FixturesArePresent) {
  EXPECT_EQ(OmegaFixtures().size(), 9u);
}

// The bounded fit reaches lavaan's own bounded optimiser (bounds = "pos.var"), and the free fit,
// which lavaan reports with a negative variance and a warning, is not what we report.
TEST(Omega, HeywoodCaseIsTheBoundedFitNotTheFreeOne) {
  const Json fixture = ReadJson(ALPHACALC_TEST_DATA "/fixtures/omega_heywood.json");
  const OmegaFit fit = FitOmega(Matrix(fixture, "covariance"), 300, 0.95);
  ASSERT_TRUE(fit.heywood);
  EXPECT_NEAR(*fit.total, Number(fixture, "lavaan_bounded_nlminb.omega"), 1e-6);
  EXPECT_EQ(fit.residualVariances[0], 0.0);
  EXPECT_LT(Numbers(fixture, "lavaan_free_fit.residual_variances")[0], 0.0);
  EXPECT_GT(std::abs(*fit.total - Number(fixture, "lavaan_free_fit.omega")), 1e-4);
}

// Reversing items changes the signs of their loadings only, whichever items they are; the
// loadings stay oriented to a non-negative sum, and omega follows the signed sum.
TEST(Omega, ReversedItemsChangeTheSignsOfTheirLoadingsOnly) {
  const Json fixture = ReadJson(ALPHACALC_TEST_DATA "/fixtures/omega_bfi_agreeableness.json");
  const Eigen::MatrixXd s = Matrix(fixture, "covariance");
  const OmegaFit keyed = FitOmega(s, 0, 0.95);
  ASSERT_TRUE(keyed.total);
  for (const Eigen::Vector<double, 5>& signs :
       {Eigen::Vector<double, 5>(-1, 1, -1, 1, 1), Eigen::Vector<double, 5>(-1, -1, -1, -1, 1),
        Eigen::Vector<double, 5>(-1, -1, -1, -1, -1)}) {
    const OmegaFit fit = FitOmega(signs.asDiagonal() * s * signs.asDiagonal(), 0, 0.95);
    ASSERT_TRUE(fit.total);
    const Eigen::Map<const Eigen::VectorXd> loadings(fit.loadings.data(), 5);
    const Eigen::Map<const Eigen::VectorXd> expected(keyed.loadings.data(), 5);
    const double orientation = signs.dot(expected) < 0 ? -1.0 : 1.0;
    EXPECT_LT((loadings - orientation * signs.cwiseProduct(expected)).cwiseAbs().maxCoeff(), 1e-7);
    EXPECT_GE(loadings.sum(), 0.0);
    const double sum = loadings.sum(),
                 residual = std::accumulate(fit.residualVariances.begin(), fit.residualVariances.end(), 0.0);
    EXPECT_NEAR(*fit.total, sum * sum / (sum * sum + residual), 1e-12);
  }
}

TEST(Omega, NoIntervalWithoutObservationsOrWithALevelOutsideZeroToOne) {
  const Json fixture = ReadJson(ALPHACALC_TEST_DATA "/fixtures/omega_bfi_openness.json");
  const Eigen::MatrixXd s = Matrix(fixture, "covariance");
  for (const auto& [n, level] :
       {std::pair<long long, double>{0, 0.95}, {-5, 0.95}, {2500, 1.0}, {2500, 0.0}}) {
    const OmegaFit fit = FitOmega(s, n, level);
    ASSERT_TRUE(fit.total) << n << " " << level;
    EXPECT_NEAR(*fit.total, Number(fixture, "omega"), kLavaan);
    EXPECT_FALSE(fit.lower || fit.upper || fit.standardError) << n << " " << level;
    EXPECT_FALSE(fit.note);
  }
}

struct Degenerate {
  const char* name;
  Eigen::MatrixXd s;
  NoteCode note;
};

TEST(Omega, DegenerateMatricesLeaveOmegaUndefinedWithANote) {
  const double nan = std::nan("");
  Eigen::MatrixXd withNan = Eigen::MatrixXd::Identity(4, 4);
  withNan(1, 2) = withNan(2, 1) = nan;
  Eigen::MatrixXd zeroVariance = Eigen::MatrixXd::Identity(4, 4) + Eigen::MatrixXd::Constant(4, 4, 0.5);
  zeroVariance.row(3).setZero();
  zeroVariance.col(3).setZero();
  // Item 4 is the sum of items 1 and 2: rank 3.
  Eigen::MatrixXd loadings(4, 3);
  loadings << 1, 0, 0, 0, 1, 0.5, 0, 0, 1, 1, 1, 0.5;
  const Eigen::MatrixXd singular = loadings * loadings.transpose();
  Eigen::MatrixXd indefinite = Eigen::MatrixXd::Constant(3, 3, -0.9);
  indefinite.diagonal().setOnes();
  const Degenerate cases[] = {
      {"one item", Eigen::MatrixXd::Constant(1, 1, 2.0), NoteCode::OmegaFewerThanThreeItems},
      {"two items (not identified)", Eigen::Matrix2d{{1.0, 0.5}, {0.5, 1.0}},
       NoteCode::OmegaFewerThanThreeItems},
      {"not square", Eigen::MatrixXd::Ones(3, 4), NoteCode::OmegaFewerThanThreeItems},
      {"not a number", withNan, NoteCode::OmegaNotFinite},
      {"item without variance", zeroVariance, NoteCode::OmegaZeroVariance},
      {"singular", singular, NoteCode::OmegaNotPositiveDefinite},
      {"indefinite", indefinite, NoteCode::OmegaNotPositiveDefinite},
  };
  for (const Degenerate& c : cases) {
    const OmegaFit fit = FitOmega(c.s, 500, 0.95);
    EXPECT_FALSE(fit.converged) << c.name;
    EXPECT_FALSE(fit.total || fit.lower || fit.upper || fit.standardError) << c.name;
    EXPECT_TRUE(fit.loadings.empty() && fit.residualVariances.empty()) << c.name;
    EXPECT_EQ(fit.note, Note{c.note}) << c.name;
  }
}

// Items that share nothing: the model fits exactly with any one item carrying any loading up to
// its standard deviation, so neither the loadings nor omega are identified: undefined, with the
// note of a fit that found no single optimum.
TEST(Omega, UncorrelatedItemsLeaveOmegaUndefined) {
  const Eigen::MatrixXd s = Eigen::Vector4d(1.0, 2.0, 0.5, 3.0).asDiagonal();
  const OmegaFit fit = FitOmega(s, 100, 0.95);
  EXPECT_FALSE(fit.converged);
  EXPECT_FALSE(fit.total || fit.lower);
  EXPECT_EQ(fit.note, Note{NoteCode::OmegaNotConverged});
}

// Samples of one-factor populations with loadings up to 1.05, some items near or past a Heywood
// case: every fit ends at an optimum, free or bounded. (Near a Heywood case the discrepancy is so
// steep in a residual variance that a fit judged by its gradient alone was called unconverged.)
TEST(Omega, SamplesOfOneFactorPopulationsAllConverge) {
  std::mt19937_64 generator(5);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> uniform(-0.3, 1.05);
  int heywood = 0;
  for (int sample = 0; sample < 300; ++sample) {
    const int k = 3 + sample % 20, n = 30 + (sample * 37) % 500;
    Eigen::VectorXd loadings(k);
    for (double& l : loadings)
      l = uniform(generator);
    Eigen::MatrixXd data(n, k);
    for (int i = 0; i < n; ++i) {
      const double factor = normal(generator);
      for (int j = 0; j < k; ++j)
        data(i, j) = (loadings(j) * factor +
                      std::sqrt(std::max(1 - loadings(j) * loadings(j), 0.02)) * normal(generator)) *
                     (1 + j);
    }
    const Eigen::MatrixXd centred = data.rowwise() - data.colwise().mean();
    const OmegaFit fit = FitOmega(centred.transpose() * centred / n, n, 0.95);
    ASSERT_TRUE(fit.converged) << "sample " << sample << ": " << NoteCodeOf(fit);
    ASSERT_TRUE(fit.total && std::isfinite(*fit.total) && *fit.total >= 0 && *fit.total <= 1) << sample;
    EXPECT_EQ(fit.lower.has_value(), !fit.heywood) << sample;
    heywood += fit.heywood;
  }
  EXPECT_GT(heywood, 0); // the set does reach the bound
}

TEST(Omega, ConcurrentFitsGiveTheSameResultsAsOneByOne) {
  std::vector<Eigen::MatrixXd> matrices;
  for (const std::string& path : OmegaFixtures())
    matrices.push_back(Matrix(ReadJson(path), "covariance"));
  std::vector<OmegaFit> alone;
  for (const Eigen::MatrixXd& s : matrices)
    alone.push_back(FitOmega(s, 1000, 0.95));
  std::vector<std::vector<OmegaFit>> concurrent(4);
  std::vector<std::thread> threads;
  for (auto& results : concurrent)
    threads.emplace_back([&] {
      for (int repeat = 0; repeat < 5; ++repeat)
        for (const Eigen::MatrixXd& s : matrices)
          results.push_back(FitOmega(s, 1000, 0.95));
    });
  for (std::thread& t : threads)
    t.join();
  for (const auto& results : concurrent)
    for (size_t i = 0; i < results.size(); ++i) {
      const OmegaFit& a = alone[i % alone.size()];
      EXPECT_EQ(results[i].total, a.total);
      EXPECT_EQ(results[i].loadings, a.loadings);
      EXPECT_EQ(results[i].lower, a.lower);
    }
}

} // namespace
} // namespace alphacalc
