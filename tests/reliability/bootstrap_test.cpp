#include "reliability/bootstrap.h"

#include "reliability/json_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace alphacalc {
namespace {

using namespace reliability_fixtures;

// A small data set of 40 observations of 3 items with some spread and correlation.
Eigen::MatrixXd SmallData() {
  Eigen::MatrixXd data(40, 3);
  for (int i = 0; i < 40; ++i) {
    const double a = (i * 7) % 11, b = (i * 5) % 13;
    data.row(i) << a, 0.5 * a + (i % 3), b - 0.25 * a;
  }
  return data;
}

std::vector<double> Variances(const Eigen::MatrixXd& cov) {
  return {cov(0, 0), cov(1, 1), cov(0, 1) / std::sqrt(cov(0, 0) * cov(1, 1))};
}

TEST(Quantile, Type7AgreesWithR) {
  const Json fixture = ReadJson(ALPHACALC_TEST_DATA "/fixtures/bootstrap_quantile_type7.json");
  for (const auto& [unused, c] : fixture.get_child("cases")) {
    std::vector<double> values = Numbers(c, "values");
    std::sort(values.begin(), values.end());
    const std::vector<double> probs = Numbers(c, "probs"), expected = Numbers(c, "quantiles");
    for (size_t i = 0; i < probs.size(); ++i)
      EXPECT_NEAR(QuantileType7(values, probs[i]), expected[i], 1e-12 * (1 + std::abs(expected[i])))
          << values.size() << " values, p = " << probs[i];
  }
}

TEST(Bootstrap, SameSeedSameResultOnAnyNumberOfThreads) {
  const Eigen::MatrixXd data = SmallData();
  std::vector<std::vector<BootstrapInterval>> runs;
  for (const int threads : {1, 2, 4})
    runs.push_back(BootstrapPercentile(data, {200, 12345, 0.9, threads}, Variances));
  ASSERT_EQ(runs[0].size(), 3u);
  for (const auto& run : runs)
    for (size_t s = 0; s < 3; ++s) {
      EXPECT_EQ(run[s].lower, runs[0][s].lower);
      EXPECT_EQ(run[s].upper, runs[0][s].upper);
      EXPECT_EQ(run[s].defined, 200);
    }
  const auto other = BootstrapPercentile(data, {200, 12346, 0.9, 2}, Variances);
  EXPECT_NE(other[0].lower, runs[0][0].lower);
}

// The documented generator, written out again: resample b's stream starts at Mix(Mix(seed) + b),
// each draw is Mix(state += golden ratio), an index is Lemire's unbiased draw.
__extension__ typedef unsigned __int128 Product;

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::vector<int> DocumentedRows(std::uint64_t seed, int resample, int n) {
  std::uint64_t state = Mix(Mix(seed) + static_cast<std::uint64_t>(resample));
  const auto draw = [&] {
    state += 0x9E3779B97F4A7C15ULL;
    return Mix(state);
  };
  const std::uint64_t threshold = (std::uint64_t(0) - n) % static_cast<std::uint64_t>(n);
  std::vector<int> rows;
  while (static_cast<int>(rows.size()) < n) {
    const Product m = static_cast<Product>(draw()) * static_cast<std::uint64_t>(n);
    if (static_cast<std::uint64_t>(m) >= threshold) rows.push_back(static_cast<int>(m >> 64));
  }
  return rows;
}

// Each resample recomputed from the rows the documented generator draws: item 1 is 0 or 1, so a
// resample's variance of it is n p (1 - p) / (n - 1), p the share of ones among the rows drawn.
// The interval must be R's type-7 quantiles (checked above against R) of those variances.
TEST(Bootstrap, PercentilesOfTheDocumentedResamples) {
  constexpr int n = 30;
  Eigen::MatrixXd data = Eigen::MatrixXd::Zero(n, 2);
  for (int i = 0; i < 6; ++i)
    data(i, 0) = 1; // p = 0.2 in the data
  for (int i = 0; i < n; ++i)
    data(i, 1) = i % 4;
  const BootstrapOptions options{99, 2027, 0.9, 2};
  std::vector<double> expected;
  for (int b = 0; b < options.resamples; ++b) {
    double ones = 0;
    for (const int row : DocumentedRows(options.seed, b, n))
      ones += data(row, 0);
    const double p = ones / n;
    expected.push_back(n * p * (1 - p) / (n - 1));
  }
  std::sort(expected.begin(), expected.end());
  const auto intervals = BootstrapPercentile(
      data, options, [](const Eigen::MatrixXd& cov) { return std::vector<double>{cov(0, 0)}; });
  ASSERT_EQ(intervals.size(), 1u);
  EXPECT_NEAR(*intervals[0].lower, QuantileType7(expected, 0.05), 1e-12);
  EXPECT_NEAR(*intervals[0].upper, QuantileType7(expected, 0.95), 1e-12);
  EXPECT_LT(*intervals[0].lower, *intervals[0].upper);
}

// Two observations, 0 and 1: a resample holds both (variance 1/2) with probability 1/2, else one
// of them twice (variance 0, which the statistic calls undefined). So about half the resamples
// are defined, each with the value 1/2, and the interval is [1/2, 1/2].
TEST(Bootstrap, UndefinedResamplesAreLeftOut) {
  const Eigen::MatrixXd data = Eigen::Vector2d(0.0, 1.0);
  std::atomic<int> defined{0};
  const auto intervals = BootstrapPercentile(data, {1000, 7, 0.95, 2}, [&](const Eigen::MatrixXd& cov) {
    if (cov(0, 0) == 0) return std::vector<double>{std::nan(""), INFINITY, 3.0};
    ++defined;
    return std::vector<double>{cov(0, 0), cov(0, 0), 3.0};
  });
  ASSERT_EQ(intervals.size(), 3u);
  EXPECT_EQ(intervals[0].defined, defined.load());
  EXPECT_EQ(intervals[1].defined, defined.load());
  EXPECT_NEAR(defined.load(), 500, 80); // binomial(1000, 1/2): sd 16
  EXPECT_EQ(intervals[0].lower, 0.5);
  EXPECT_EQ(intervals[0].upper, 0.5);
  EXPECT_EQ(intervals[2].defined, 1000);
  EXPECT_EQ(intervals[2].lower, 3.0);

  const auto none = BootstrapPercentile(
      data, {50, 7, 0.95, 1}, [](const Eigen::MatrixXd&) { return std::vector<double>{std::nan("")}; });
  EXPECT_EQ(none[0].defined, 0);
  EXPECT_FALSE(none[0].lower || none[0].upper);
}

TEST(Bootstrap, CancelStopsPromptly) {
  const Eigen::MatrixXd data = SmallData();
  std::atomic<int> calls{0};
  const auto slow = [&](const Eigen::MatrixXd& cov) {
    ++calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return Variances(cov);
  };
  int reported = -1;
  EXPECT_THROW(BootstrapPercentile(data, {100000, 1, 0.95, 2}, slow,
                                   [&](int done) {
                                     reported = done;
                                     return false;
                                   }),
               BootstrapCancelled);
  EXPECT_GE(reported, 0);
  EXPECT_LT(calls.load(), 1000); // 100,000 resamples of at least 2 ms each would take over 100 s
}

TEST(Bootstrap, ProgressReachesTheEnd) {
  std::vector<int> reports;
  BootstrapPercentile(SmallData(), {300, 1, 0.95, 2}, Variances, [&](int done) {
    reports.push_back(done);
    return true;
  });
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), 300);
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
}

TEST(Bootstrap, AnExceptionOfTheStatisticReachesTheCaller) {
  std::atomic<int> calls{0};
  for (const int threads : {1, 2, 4}) {
    calls = 0;
    EXPECT_THROW(BootstrapPercentile(SmallData(), {500, 3, 0.95, threads},
                                     [&](const Eigen::MatrixXd& cov) {
                                       if (++calls == 20) throw std::runtime_error("statistic failed");
                                       return Variances(cov);
                                     }),
                 std::runtime_error)
        << threads;
    EXPECT_LT(calls.load(), 500) << threads;
  }
}

TEST(Bootstrap, InvalidRequests) {
  const Eigen::MatrixXd data = SmallData();
  EXPECT_THROW(BootstrapPercentile(Eigen::MatrixXd::Ones(1, 3), {10, 1, 0.95, 1}, Variances),
               std::invalid_argument);
  EXPECT_THROW(BootstrapPercentile(data, {-1, 1, 0.95, 1}, Variances), std::invalid_argument);
  EXPECT_THROW(BootstrapPercentile(data, {10, 1, 1.0, 1}, Variances), std::invalid_argument);
  EXPECT_TRUE(BootstrapPercentile(data, {0, 1, 0.95, 1}, Variances).empty());
  int call = 0;
  EXPECT_THROW(
      BootstrapPercentile(data, {10, 1, 0.95, 1},
                          [&](const Eigen::MatrixXd&) { return std::vector<double>(++call == 5 ? 2 : 1); }),
      std::invalid_argument);
}

} // namespace
} // namespace alphacalc
