// Several scales at the size of a large survey: 1,000,000 observations of 100 answers (1 to 5),
// five scales of 20 items, every fifth item keyed the other way. The yardstick is one item
// analysis of all 100 columns of the same worksheet; the analysis of the five scales (each
// scale's item analysis, the scores, their correlations and every item with every score) must
// cost at most 1.5 times as much. Both run from the worksheet already filled, interleaved in the
// same process, and the medians are compared, so that a machine busy with other work slows both;
// the process's CPU time of each is compared beside the wall time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include <QLatin1StringView>
#include <QString>

#include "base/thread_count.h"
#include "items/item_analysis.h"
#include "scales/scale_analysis.h"

namespace {

using namespace alphacalc;

constexpr int kObservations = 1000000;
constexpr int kScales = 5;
constexpr int kItemsPerScale = 20;
constexpr int kVariables = kScales * kItemsPerScale;
constexpr int kRounds = 3; // ROUNDS as the first argument takes another number
const TextSettings kSettings{CodePage::Cp932(), QLatin1Char('.')};

// Answers with a common part per scale, reversed on every fifth item.
Worksheet Survey() {
  Worksheet sheet;
  sheet.Initialise();
  sheet.SetColCount(kVariables + 1);
  sheet.SetRowCount(kObservations + 2);
  sheet.ReserveRows(kObservations + 2);
  for (int j = 1; j <= kVariables; ++j)
    sheet.SetCell(
        j, 1, QStringLiteral("s%1_%2").arg((j - 1) / kItemsPerScale + 1).arg((j - 1) % kItemsPerScale + 1));
  static const char* const kAnswers[] = {"1", "2", "3", "4", "5"};
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> trait(0, 2), noise(-1, 2);
  for (int i = 1; i <= kObservations; ++i) {
    int levels[kScales];
    for (int& level : levels)
      level = trait(random);
    for (int j = 1; j <= kVariables; ++j) {
      int answer = std::clamp(1 + levels[(j - 1) / kItemsPerScale] + noise(random), 1, 5);
      if (j % 5 == 0) answer = 6 - answer;
      sheet.SetCell(j, i + 1, QLatin1StringView(kAnswers[answer - 1]));
    }
  }
  return sheet;
}

std::vector<Scale> Keys() {
  std::vector<Scale> scales;
  for (int s = 1; s <= kScales; ++s) {
    Scale scale{QStringLiteral("s%1").arg(s), {}, {}};
    for (int p = 1; p <= kItemsPerScale; ++p)
      scale.items.push_back({QStringLiteral("s%1_%2").arg(s).arg(p), p % 5 == 0});
    scales.push_back(scale);
  }
  return scales;
}

// The process's CPU time, all threads together: what the work costs, whatever else the machine runs.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct Times {
  std::vector<double> wall, cpu;
};

template <typename F> void Measure(Times& times, F&& f) {
  const double cpu = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  f();
  times.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  times.cpu.push_back(CpuSeconds() - cpu);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(std::atoi(argv[1]), 1) : kRounds;
  const Worksheet sheet = Survey();
  const std::vector<Scale> keys = Keys();
  Times items, scales, listwise;
  ReliabilityRequest request;
  request.threads = MachineThreads();
  long double alpha = 0;
  for (int round = 0; round < rounds; ++round) {
    Measure(items,
            [&] { alpha += AnalyseWorksheet(sheet, MissingData::Error, 0.95L, kSettings, request).alpha; });
    Measure(scales, [&] {
      alpha += AnalyseScales(sheet, keys, MissingData::Error, ScoreKind::Mean, 0.95L, kSettings, std::nullopt,
                             false, MachineThreads())
                   .scales[0]
                   .analysis.alpha;
    });
    Measure(listwise, [&] {
      alpha += AnalyseScales(sheet, keys, MissingData::Listwise, ScoreKind::Mean, 0.95L, kSettings,
                             std::nullopt, false, MachineThreads())
                   .scales[0]
                   .analysis.alpha;
    });
  }
  const double ratio = Median(scales.wall) / Median(items.wall);
  std::printf("N = %d, %d scales of %d items, medians of %d interleaved rounds (checksum %.6Lf),\n"
              "wall time and (the process's CPU time, all threads):\n"
              "  item analysis of all %d columns (yardstick): %7.3f s (%7.3f s)\n"
              "  the %d scales, missing = error:              %7.3f s (%7.3f s)  ratio %.3f (%.3f) (%s)\n"
              "  the %d scales, missing = listwise:           %7.3f s (%7.3f s)  ratio %.3f (%.3f)\n",
              kObservations, kScales, kItemsPerScale, rounds, alpha, kVariables, Median(items.wall),
              Median(items.cpu), kScales, Median(scales.wall), Median(scales.cpu), ratio,
              Median(scales.cpu) / Median(items.cpu),
              ratio <= 1.5 ? "within the 1.5 allowed" : "ABOVE the 1.5 allowed", kScales,
              Median(listwise.wall), Median(listwise.cpu), Median(listwise.wall) / Median(items.wall),
              Median(listwise.cpu) / Median(items.cpu));
  return 0;
}
