// The worksheet store at the size of a large survey: 1,000,000 observations of 20 questionnaire
// answers (the texts "1" to "5"), with the titles and labels an import writes. Before the timed
// benchmarks run, the store's resident size is measured around filling it and printed with its
// bytes per cell. The timed benchmarks add and delete an observation at the top of that sheet,
// as the window's buttons do (the grid told of the one row inserted or removed), and scroll the grid over it,
// counting the model's data() calls per frame drawn.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QString>
#include <benchmark/benchmark.h>

#include "worksheet/window/string_grid.h"
#include "worksheet/worksheet.h"

namespace {

using alphacalc::TStringGrid;
using alphacalc::Worksheet;
using alphacalc::WorksheetModel;

constexpr int kObservations = 1000000;
constexpr int kVariables = 20;
constexpr double kStoreTargetBytes = 400e6;
constexpr double kEditTargetMs = 100;

// The process's resident size in bytes, from /proc/self/statm.
long long ResidentBytes() {
  long long pages = 0;
  long long resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * ::sysconf(_SC_PAGESIZE);
}

TStringGrid* g_grid = nullptr;
Worksheet* g_sheet = nullptr;

// Fills the grid's worksheet as an import does and prints what the store took.
void FillSurvey(TStringGrid& grid) {
  const QString answers[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("4"), QStringLiteral("5")};
  const long long before = ResidentBytes();
  grid.Replace([&] {
    Worksheet& sheet = *g_sheet;
    sheet.SetColCount(kVariables + 1);
    sheet.SetRowCount(kObservations + 2);
    sheet.ReserveRows(kObservations + 2);
    sheet.SetCell(0, 1, Worksheet::LabelRowTitle());
    for (int k = 1; k <= kVariables; ++k) {
      sheet.SetCell(k, 0, Worksheet::VariableTitle(k));
      sheet.SetCell(k, 1, QStringLiteral("項目%1").arg(k));
    }
    unsigned state = 12345;
    for (int j = 1; j <= kObservations; ++j) {
      sheet.SetCell(0, j + 1, QLatin1Char(' ') + Worksheet::ObservationTitle(j));
      for (int k = 1; k <= kVariables; ++k) {
        state = state * 1103515245u + 12345u;
        sheet.SetCell(k, j + 1, answers[(state >> 16) % 5]);
      }
    }
  });
  const long long after = ResidentBytes();
  const double cells = double(kObservations + 2) * (kVariables + 1);
  const double store = double(after - before);
  std::printf("store of %d x %d (%.0f cells with titles and labels): %.1f MB resident, %.2f bytes per cell "
              "(%s)\n",
              kObservations, kVariables, cells, store / 1e6, store / cells,
              store <= kStoreTargetBytes ? "target of at most 400 MB met" : "ABOVE the target of 400 MB");
}

// Adds (or deletes) an observation at the top of the sheet as the window's button does; the
// opposite edit, untimed, restores the sheet for the next iteration.
void Edit(benchmark::State& state, bool add) {
  TStringGrid& grid = *g_grid;
  Worksheet& sheet = *g_sheet;
  const auto addRow = [&] {
    sheet.SetSelection(1, 1);
    grid.AddRow();
  };
  const auto delRow = [&] {
    sheet.SetSelection(1, 2);
    grid.DelRow();
  };
  double worstMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    add ? addRow() : delRow();
    worstMs = std::max(
        worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    add ? delRow() : addRow();
    state.ResumeTiming();
  }
  if (sheet.RowCount() != kObservations + 2) state.SkipWithError("the edits changed the sheet's size");
  state.counters["worst_ms"] = worstMs;
  std::printf("%s an observation at the top of %d: worst %.1f ms (%s)\n", add ? "adding" : "deleting",
              kObservations, worstMs,
              worstMs <= kEditTargetMs ? "target of at most 100 ms met" : "ABOVE the target of 100 ms");
}

void BM_AddObservationAtTop(benchmark::State& state) {
  Edit(state, true);
}
BENCHMARK(BM_AddObservationAtTop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_DeleteObservationAtTop(benchmark::State& state) {
  Edit(state, false);
}
BENCHMARK(BM_DeleteObservationAtTop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The grid's model, counting the data() calls the view makes.
class CountingModel : public WorksheetModel {
 public:
  using WorksheetModel::WorksheetModel;
  QVariant data(const QModelIndex& index, int role) const override {
    ++calls;
    return WorksheetModel::data(index, role);
  }
  mutable long long calls = 0;
};

// One frame: the grid, 489 x 401 pixels, scrolled to a new place in the sheet and drawn at once.
void BM_ScrollGrid(benchmark::State& state) {
  TStringGrid& grid = *g_grid;
  CountingModel model(*g_sheet);
  grid.setModel(&model);
  grid.resize(489, 401);
  grid.show();
  QApplication::processEvents();
  QScrollBar* bar = grid.verticalScrollBar();
  long long frames = 0;
  long long cellsDrawn = 0;
  model.calls = 0;
  for (auto _ : state) {
    bar->setValue(static_cast<int>((frames * 48271LL) % (bar->maximum() + 1)));
    grid.horizontalScrollBar()->setValue(frames % 2 == 0 ? 0 : grid.horizontalScrollBar()->maximum());
    grid.viewport()->repaint();
    ++frames;
    state.PauseTiming();
    const QRect area = grid.viewport()->rect();
    const int rows = grid.rowAt(area.bottom()) - grid.rowAt(0) + 1;
    const int cols = grid.columnAt(area.right()) - grid.columnAt(0) + 1;
    cellsDrawn += static_cast<long long>(rows) * cols;
    state.ResumeTiming();
  }
  state.counters["data_calls_per_frame"] = double(model.calls) / double(frames);
  state.counters["cells_per_frame"] = double(cellsDrawn) / double(frames);
  std::printf(
      "grid of 489 x 401 pixels over %d x %d: %lld frames, %lld data() calls in all, %.1f per frame for "
      "%.1f visible cells per frame (%.1f calls per visible cell); model rows %d\n",
      kObservations, kVariables, frames, model.calls, double(model.calls) / double(frames),
      double(cellsDrawn) / double(frames), double(model.calls) / double(cellsDrawn), model.rowCount());
  grid.hide();
  grid.setModel(&grid.Model());
}
BENCHMARK(BM_ScrollGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Worksheet sheet;
  g_sheet = &sheet;
  TStringGrid grid(sheet);
  g_grid = &grid;
  FillSurvey(grid);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
