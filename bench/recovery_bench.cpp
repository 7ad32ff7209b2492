// The recovery copy of a large survey: 1,000,000 observations of 20 answers ("1" to "5"), with
// the titles and labels an import writes. What the user-interface thread does before a background
// write: after typing, one column encoded again; after an edit that moves every column's cells,
// all of them. The yardstick is a copy of the whole worksheet in memory, the least any snapshot
// costs. Then the background write from the encoded columns (to /dev/shm, or the temporary
// folder), and the reading at the next start.
#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "recovery/recovery_file.h"
#include "worksheet/worksheet.h"

namespace {

using alphacalc::Worksheet;

constexpr int kObservations = 1000000;
constexpr int kVariables = 20;

const Worksheet& Survey() {
  static const Worksheet sheet = [] {
    Worksheet survey;
    survey.SetColCount(kVariables + 1);
    survey.SetRowCount(kObservations + 2);
    survey.ReserveRows(kObservations + 2);
    survey.SetCell(0, 1, Worksheet::LabelRowTitle());
    for (int k = 1; k <= kVariables; ++k) {
      survey.SetCell(k, 0, Worksheet::VariableTitle(k));
      survey.SetCell(k, 1, QStringLiteral("項目%1").arg(k));
    }
    const char* answers[] = {"1", "2", "3", "4", "5"};
    unsigned state = 12345;
    for (int j = 1; j <= kObservations; ++j) {
      survey.SetImportedObservationTitle(j);
      for (int k = 1; k <= kVariables; ++k) {
        state = state * 1103515245u + 12345u;
        survey.SetCell(k, j + 1, QLatin1StringView(answers[(state >> 16) % 5]));
      }
    }
    return survey;
  }();
  return sheet;
}

QString ScratchFolder() {
  static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                               ? QStringLiteral("/dev/shm/recovery_bench-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/recovery_bench-XXXXXX"));
  return dir.path();
}

void BM_EncodeOneColumnAfterTyping(benchmark::State& state) {
  const Worksheet& survey = Survey();
  for (auto _ : state)
    benchmark::DoNotOptimize(alphacalc::EncodeRecoveryColumn(survey, 7));
}
BENCHMARK(BM_EncodeOneColumnAfterTyping)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_EncodeEveryColumnAfterARowAdded(benchmark::State& state) {
  const Worksheet& survey = Survey();
  for (auto _ : state)
    benchmark::DoNotOptimize(alphacalc::EncodeRecoveryParts(survey));
}
BENCHMARK(BM_EncodeEveryColumnAfterARowAdded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CopyOfTheWorksheetYardstick(benchmark::State& state) {
  const Worksheet& survey = Survey();
  for (auto _ : state) {
    Worksheet snapshot(survey);
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_CopyOfTheWorksheetYardstick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WriteInTheBackground(benchmark::State& state) {
  const Worksheet& survey = Survey();
  const QString path = ScratchFolder() + QStringLiteral("/survey.copy");
  const alphacalc::RecoveryCopyParts parts = alphacalc::EncodeRecoveryParts(survey);
  for (auto _ : state)
    alphacalc::WriteRecoveryCopy(parts, path);
  state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_WriteInTheBackground)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ReadAtTheNextStart(benchmark::State& state) {
  const QString path = ScratchFolder() + QStringLiteral("/survey.copy");
  alphacalc::WriteRecoveryCopy(Survey(), path);
  for (auto _ : state) {
    const Worksheet restored = alphacalc::ReadRecoveryCopy(path);
    if (restored.RowCount() != kObservations + 2) state.SkipWithError("the copy read back another sheet");
  }
}
BENCHMARK(BM_ReadAtTheNextStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
