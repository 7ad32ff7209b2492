// The reliability coefficients at the sizes a long questionnaire brings, with their targets:
//   - every coefficient without the bootstrap on 1,000,000 x 20 (the item analysis of the survey
//     of survey.h) against the calculation (alphacalc-cli raw's work: import, conversion,
//     moments, the report) on the same file, interleaved rounds, ratio of medians (at most 1.10);
//   - every coefficient with the figures of the scale without each item at k = 60 (under 2 s);
//   - the exhaustive split-half at k = 24 (under 1 s);
//   - 1,000 bootstrap resamples of 2,436 x 5 with alpha, omega, lambda2, lambda6 and GLB on two
//     threads (under 3 s).
// The GLB's semidefinite programs spend most of their time in the BLAS's dgemm, so the library
// that gives it is printed first: OpenBLAS, as scripts/install-deps installs it, or the reference
// BLAS, about three times as slow there.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <random>
#include <string>
#include <vector>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "base/thread_count.h"
#include "items/figures.h"
#include "items/item_inputs.h"
#include "items/item_report.h"
#include "reliability/bootstrap.h"
#include "reliability/reliability.h"
#include "reliability/split_half.h"
#include "survey.h"
#include "worksheet/calculation.h"
#include "worksheet/import.h"

namespace {

using alphacalc::CodePage;

using bench_survey::Folder;
using bench_survey::kObservations;
using bench_survey::kVariables;
using bench_survey::Median;
using bench_survey::Seconds;
using bench_survey::SurveyFile;
constexpr int kRounds = 3;
const alphacalc::TextSettings kSettings{CodePage::Cp932(), QLatin1Char('.')};

bool CompareWithRaw() {
  if (SurveyFile().isEmpty()) {
    std::printf("cannot write the survey file\n");
    return false;
  }
  const QString report = Folder().filePath(QStringLiteral("report.txt"));
  const QString json = Folder().filePath(QStringLiteral("items.json"));
  std::vector<double> raw, items;
  alphacalc::ReliabilityRequest request;
  request.threads = alphacalc::MachineThreads();
  for (int round = 0; round < kRounds; ++round) {
    raw.push_back(Seconds([&] {
      alphacalc::CalcFromRawData(alphacalc::ImportDataFile(SurveyFile(), kSettings), report, kSettings,
                                 alphacalc::MachineThreads());
    }));
    items.push_back(Seconds([&] {
      const alphacalc::ItemAnalysis a =
          alphacalc::AnalyseWorksheet(alphacalc::ImportDataFile(SurveyFile(), kSettings),
                                      alphacalc::MissingData::Error, 0.95L, kSettings, request);
      alphacalc::SaveItemAnalysis(a, json, alphacalc::ItemsFormat::Json, kSettings);
    }));
  }
  const double ratio = Median(items) / Median(raw);
  std::printf("N = %d, k = %d, medians of %d interleaved rounds:\n"
              "  raw (import, conversion, moments, report):          %.3f s\n"
              "  items with every coefficient, JSON, no bootstrap:   %.3f s  ratio %.3f (%s)\n",
              kObservations, kVariables, kRounds, Median(raw), Median(items), ratio,
              ratio <= 1.10 ? "within the 10 % allowed" : "ABOVE the 10 % allowed");
  return true;
}

// A one-factor scale of k items with unequal loadings, as a covariance matrix.
Eigen::MatrixXd FactorCovariance(int k) {
  Eigen::VectorXd loadings(k);
  for (int i = 0; i < k; ++i)
    loadings(i) = 0.4 + 0.5 * static_cast<double>(i % 7) / 6.0;
  Eigen::MatrixXd c = loadings * loadings.transpose();
  for (int i = 0; i < k; ++i)
    c(i, i) += 0.5 + 0.1 * (i % 3);
  return c;
}

void BM_EveryCoefficientWithIfDeleted(benchmark::State& state) {
  const Eigen::MatrixXd c = FactorCovariance(static_cast<int>(state.range(0)));
  alphacalc::ReliabilityOptions options;
  options.observations = 1000;
  options.threads = 2;
  for (auto _ : state)
    benchmark::DoNotOptimize(alphacalc::AnalyseReliability(c, options));
}
BENCHMARK(BM_EveryCoefficientWithIfDeleted)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExhaustiveSplitHalf(benchmark::State& state) {
  const Eigen::MatrixXd c = FactorCovariance(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(alphacalc::SplitHalves(c));
  state.counters["splits"] = static_cast<double>(alphacalc::SplitCount(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ExhaustiveSplitHalf)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Bootstrap(benchmark::State& state) {
  std::mt19937 random(2436);
  std::normal_distribution<double> normal;
  Eigen::MatrixXd data(2436, 5);
  for (Eigen::Index i = 0; i < data.rows(); ++i) {
    const double common = normal(random);
    for (Eigen::Index j = 0; j < data.cols(); ++j)
      data(i, j) = std::round(3 + common * (0.5 + 0.1 * static_cast<double>(j)) + normal(random));
  }
  const alphacalc::BootstrapOptions options{1000, 1, 0.95, static_cast<int>(state.range(0))};
  for (auto _ : state)
    benchmark::DoNotOptimize(alphacalc::BootstrapPercentile(data, options, alphacalc::ResampledFigures));
}
BENCHMARK(BM_Bootstrap)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
  Dl_info blas{};
  void* dgemm = dlsym(RTLD_DEFAULT, "dgemm_");
  char* library = dgemm != nullptr && dladdr(dgemm, &blas) != 0 ? realpath(blas.dli_fname, nullptr) : nullptr;
  std::printf("BLAS (dgemm_): %s\n", library != nullptr ? library : "not found");
  std::free(library);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return CompareWithRaw() ? 0 : 1;
}
