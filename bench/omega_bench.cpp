// McDonald's omega and the bootstrap at the sizes the item analysis meets: the one-factor ML fit
// at k = 5, 20 and 60 items, and 1,000 bootstrap resamples of a bfi-sized data set (2,436
// observations of 5 answers, 1 to 6) with omega and two closed forms per resample, on one and on
// two threads. The target for the whole bootstrap (alpha, omega, lambda-2, lambda-6 and the GLB)
// is under 3 s on two cores; the closed forms alone are the yardstick of what omega adds.
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "reliability/bootstrap.h"
#include "reliability/omega.h"

namespace {

// n observations of k answers 1..6 driven by one factor, loadings spread from 0.4 to 0.8.
Eigen::MatrixXd Answers(int n, int k, unsigned seed) {
  std::mt19937_64 generator(seed);
  std::normal_distribution<double> normal;
  Eigen::MatrixXd data(n, k);
  for (int i = 0; i < n; ++i) {
    const double factor = normal(generator);
    for (int j = 0; j < k; ++j) {
      const double loading = 0.4 + 0.4 * j / std::max(k - 1, 1);
      const double value =
          3.5 + 1.2 * (loading * factor + std::sqrt(1 - loading * loading) * normal(generator));
      data(i, j) = std::clamp(std::round(value), 1.0, 6.0);
    }
  }
  return data;
}

Eigen::MatrixXd CovarianceN(const Eigen::MatrixXd& data) {
  const Eigen::MatrixXd centred = data.rowwise() - data.colwise().mean();
  return centred.transpose() * centred / static_cast<double>(data.rows());
}

void BM_FitOmega(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const Eigen::MatrixXd s = CovarianceN(Answers(2000, k, 11));
  for (auto _ : state) {
    const alphacalc::OmegaFit fit = alphacalc::FitOmega(s, 2000, 0.95);
    if (!fit.total || !fit.lower) state.SkipWithError("omega undefined");
    benchmark::DoNotOptimize(fit);
  }
}
BENCHMARK(BM_FitOmega)->Arg(5)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

// Alpha and Guttman's lambda-2 from a covariance matrix.
std::vector<double> ClosedForms(const Eigen::MatrixXd& c) {
  const double k = static_cast<double>(c.rows()), total = c.sum(), trace = c.trace();
  const double alpha = k / (k - 1) * (1 - trace / total);
  const double offDiagonalSquares = c.squaredNorm() - c.diagonal().squaredNorm();
  const double lambda2 = 1 - trace / total + std::sqrt(k / (k - 1) * offDiagonalSquares) / total;
  return {alpha, lambda2};
}

// The bootstrap hands over the covariance matrix with denominator N - 1; omega's fit takes the
// one with denominator N.
std::vector<double> WithOmega(const Eigen::MatrixXd& c, double n) {
  std::vector<double> values = ClosedForms(c);
  const alphacalc::OmegaFit fit = alphacalc::FitOmega(c * ((n - 1) / n), 0, 0.95);
  values.push_back(fit.total ? *fit.total : NAN);
  return values;
}

const Eigen::MatrixXd& BfiSized() {
  static const Eigen::MatrixXd data = Answers(2436, 5, 29);
  return data;
}

void BM_BootstrapClosedForms(benchmark::State& state) {
  const alphacalc::BootstrapOptions options{1000, 1, 0.95, static_cast<int>(state.range(0))};
  for (auto _ : state)
    benchmark::DoNotOptimize(alphacalc::BootstrapPercentile(BfiSized(), options, ClosedForms));
}
BENCHMARK(BM_BootstrapClosedForms)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BootstrapOmega(benchmark::State& state) {
  const alphacalc::BootstrapOptions options{1000, 1, 0.95, static_cast<int>(state.range(0))};
  const double n = static_cast<double>(BfiSized().rows());
  for (auto _ : state)
    benchmark::DoNotOptimize(alphacalc::BootstrapPercentile(
        BfiSized(), options, [n](const Eigen::MatrixXd& c) { return WithOmega(c, n); }));
}
BENCHMARK(BM_BootstrapOmega)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
