// The item analysis at the size of a large survey: a CSV file of 1,000,000 observations of 20
// questionnaire answers (1 to 5, some "3.5"). The yardstick is what the calculation has to do
// anyway: import the file, take the values as numbers, and compute the means and covariances.
// The item analysis does the same and then its item figures; the figures after the covariances
// must cost at most 10 % over the yardstick. Both paths run interleaved in the same process, five
// times each, and the medians are compared, so that a machine busy with other work slows both.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "base/thread_count.h"
#include "items/item_analysis.h"
#include "items/item_inputs.h"
#include "stats/statistics.h"
#include "survey.h"
#include "worksheet/calculation.h"
#include "worksheet/csv.h"

namespace {

using alphacalc::CodePage;
using alphacalc::Worksheet;

using bench_survey::kObservations;
using bench_survey::kVariables;
using bench_survey::Median;
using bench_survey::Seconds;
using bench_survey::SurveyFile;
constexpr int kRounds = 5;
const alphacalc::TextSettings kSettings{CodePage::Cp932(), QLatin1Char('.')};

Worksheet Imported() {
  Worksheet sheet;
  sheet.Initialise();
  alphacalc::ImportCsvFile(sheet, SurveyFile(), alphacalc::TextSettings{});
  return sheet;
}

// Import, conversion, means and covariances: the calculation's own work before its report.
long double Yardstick() {
  const Worksheet sheet = Imported();
  const alphacalc::RawData data = alphacalc::ConvertWorksheet(sheet, kSettings);
  alphacalc::RealVector means(data.k);
  alphacalc::RealMatrix covariances(data.k, data.k);
  alphacalc::ComputeMeans(data.DataMatrix, data.N, data.k, means, alphacalc::MachineThreads());
  alphacalc::ComputeCovariances(data.DataMatrix, means, data.N, data.k, covariances,
                                alphacalc::MachineThreads());
  return alphacalc::CronbachAlpha(covariances, data.k);
}

long double ItemAnalysis(alphacalc::MissingData missing) {
  alphacalc::ReliabilityRequest request;
  request.threads = alphacalc::MachineThreads();
  return alphacalc::AnalyseWorksheet(Imported(), missing, 0.95L, kSettings, request).alpha;
}

bool CompareWithYardstick() {
  if (SurveyFile().isEmpty()) {
    std::printf("cannot write the survey file\n");
    return false;
  }
  std::vector<double> base, items, listwise;
  long double baseAlpha = 0, itemsAlpha = 0, listwiseAlpha = 0;
  for (int round = 0; round < kRounds; ++round) {
    base.push_back(Seconds([&] { baseAlpha = Yardstick(); }));
    items.push_back(Seconds([&] { itemsAlpha = ItemAnalysis(alphacalc::MissingData::Error); }));
    listwise.push_back(Seconds([&] { listwiseAlpha = ItemAnalysis(alphacalc::MissingData::Listwise); }));
  }
  if (itemsAlpha != baseAlpha || listwiseAlpha != baseAlpha) {
    std::printf("MISMATCH: the item analysis's alpha differs from the calculation's\n");
    return false;
  }
  const double ratio = Median(items) / Median(base);
  std::printf("N = %d, k = %d, medians of %d interleaved rounds:\n"
              "  import + conversion + means + covariances (yardstick): %.3f s\n"
              "  import + item analysis, missing = error:               %.3f s  ratio %.3f (%s)\n"
              "  import + item analysis, missing = listwise:            %.3f s  ratio %.3f\n",
              kObservations, kVariables, kRounds, Median(base), Median(items), ratio,
              ratio <= 1.10 ? "within the 10 % allowed" : "ABOVE the 10 % allowed", Median(listwise),
              Median(listwise) / Median(base));
  return true;
}

// The item figures alone, from a covariance matrix of k items: what the analysis adds after the
// covariances.
void BM_AnalyseItems(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  alphacalc::ItemAnalysisInput input;
  input.k = k;
  input.covariances = alphacalc::RealMatrix(k, k);
  for (int p = 1; p <= k; ++p) {
    for (int q = 1; q <= k; ++q)
      input.covariances(p, q) = p == q ? 1.0L : 0.3L + 0.001L * (p + q);
  }
  input.observations = kObservations;
  input.populationCovariances = true;
  input.request.threads = alphacalc::MachineThreads();
  for (auto _ : state)
    benchmark::DoNotOptimize(alphacalc::AnalyseItems(input));
}
BENCHMARK(BM_AnalyseItems)->Arg(20)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  if (!CompareWithYardstick()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
