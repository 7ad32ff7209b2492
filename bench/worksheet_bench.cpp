// The calculation from the worksheet for a large survey: 1,000,000 observations of 20 questionnaire
// answers (integers 1-5), from the worksheet's texts to the finished report. Before the timed
// benchmark runs, the whole path runs once with its values per second and its peak memory above
// the worksheet's own, beside the yardstick of the conversion and the plain statistics alone. The
// report's bytes are the tests' business (tests/worksheet).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "base/thread_count.h"
#include "stats/plain_statistics.h"
#include "stats/statistics.h"
#include "textio/number_text.h"
#include "textio/text_file.h"
#include "worksheet/calculation.h"
#include "worksheet/cell_numbers.h"

namespace {

using alphacalc::CodePage;
using alphacalc::RealMatrix;
using alphacalc::RealVector;
using alphacalc::TextFile;
using alphacalc::Worksheet;

constexpr int kObservations = 1000000;
constexpr int kVariables = 20;
constexpr double kValues = double(kObservations) * kVariables;
constexpr double kTargetValuesPerSecond = 4e6;

// Random answers, each cell set from a text of its own, column by column.
const Worksheet& Survey() {
  static const Worksheet sheet = [] {
    Worksheet s;
    s.SetColCount(kVariables + 1);
    s.SetRowCount(kObservations + 2);
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> answer(1, 5);
    for (int j = 1; j <= kVariables; ++j) {
      s.SetCell(j, 0, Worksheet::VariableTitle(j));
      s.SetCell(j, 1, QStringLiteral("項目%1").arg(j));
    }
    for (int j = 1; j <= kVariables; ++j) {
      for (int i = 1; i <= kObservations; ++i)
        s.SetCell(j, i + 1, QString::number(answer(random)));
    }
    return s;
  }();
  return sheet;
}

// The yardstick: the same numbers converted into a plain matrix of extended reals, then the plain
// statistics' literal loops over them, without any report.
void PlainStatistics(const Worksheet& sheet) {
  const alphacalc::TextSettings settings;
  const int k = sheet.ColCount() - 1;
  const int N = sheet.RowCount() - 2;
  RealMatrix x(N, k);
  alphacalc::CellNumbers numbers(settings);
  alphacalc::CellBuffer buffer;
  for (int i = 1; i <= N; ++i) {
    for (int j = 1; j <= k; ++j)
      x(i, j) = numbers.Convert(sheet.CellView(j, i + 1, buffer));
  }
  RealVector means(k);
  RealMatrix covariances(k, k);
  alphacalc::plain::ComputeMeans(x, N, k, means);
  alphacalc::plain::ComputeCovariances(x, means, N, k, covariances);
  benchmark::DoNotOptimize(covariances(1, 1));
}

template <typename F> double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

// Lets the peak resident size start again from the present one.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

QString ReportPath(const char* name) {
  return QDir::temp().filePath(QStringLiteral("alphacalc-bench-%1-%2.txt").arg(name).arg(::getpid()));
}

bool RunBesideTheYardstick() {
  const Worksheet& sheet = Survey();
  const QString fast = ReportPath("fast");

  const long storeKiB = StatusKiB("VmRSS");
  const bool peakReset = ResetPeak();
  const double fastSeconds = Seconds([&] {
    alphacalc::CalcFromRawData(sheet, fast, alphacalc::TextSettings(), alphacalc::MachineThreads());
  });
  const long peakKiB = StatusKiB("VmHWM");
  const double plainSeconds = Seconds([&] { PlainStatistics(sheet); });
  QFile::remove(fast);
  const double rate = kValues / fastSeconds;
  std::printf("CalcFromRawData, N = %d, k = %d: %.3f s, %.2f million values/s (%s); conversion and plain "
              "statistics alone %.3f s (ratio %.2f)\n",
              kObservations, kVariables, fastSeconds, rate / 1e6,
              rate >= kTargetValuesPerSecond ? "target of 4 million met" : "BELOW the target of 4 million",
              plainSeconds, fastSeconds / plainSeconds);
  if (peakReset) {
    std::printf("peak memory above the worksheet's own: %.1f MiB (the data matrix alone: %.1f MiB)\n",
                double(peakKiB - storeKiB) / 1024, kValues * sizeof(long double) / (1024.0 * 1024.0));
  } else {
    std::printf("peak memory: the peak resident size cannot be reset here\n");
  }
  return true;
}

void BM_CalcFromRawData(benchmark::State& state) {
  const QString report = ReportPath("timed");
  for (auto _ : state)
    alphacalc::CalcFromRawData(Survey(), report, alphacalc::TextSettings(), alphacalc::MachineThreads());
  QFile::remove(report);
  state.counters["values/s"] = benchmark::Counter(kValues, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CalcFromRawData)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
  if (!RunBesideTheYardstick()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
