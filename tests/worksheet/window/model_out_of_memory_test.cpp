// The grid's edits when the worksheet runs out of memory in the middle of one: the edit throws
// and leaves the worksheet as it was, and the grid, told that the edit began, shows the worksheet
// as it is (its current cell, row and column titles included) and takes the next edit as usual,
// at the cell it shows.
#include "worksheet/window/string_grid.h"

#include <functional>
#include <new>
#include <optional>

#include <QHeaderView>
#include <gtest/gtest.h>

#include "support/failing_allocation.h"
#include "support/qt_printers.h"

namespace alphacalc {
namespace {

using testing_memory::FailingAllocation;

// Three variables of 30 observations, some answers long enough to live in blocks of their own.
void Fill(Worksheet& sheet, int col, int row) {
  sheet.SetColCount(4);
  sheet.SetRowCount(32);
  sheet.SetCell(0, 1, Worksheet::LabelRowTitle());
  for (int j = 1; j <= 3; ++j) {
    sheet.SetCell(j, 0, Worksheet::VariableTitle(j));
    sheet.SetCell(j, 1, QStringLiteral("項目 %1").arg(j));
  }
  for (int i = 1; i <= 30; ++i) {
    sheet.SetCell(0, i + 1, Worksheet::ObservationTitle(i));
    for (int j = 1; j <= 3; ++j)
      sheet.SetCell(j, i + 1,
                    i % 4 == 0 ? QStringLiteral("長い答えです %1-%2").arg(i).arg(j) : QString::number(i + j));
  }
  sheet.SetSelection(col, row);
}

// What the grid shows against the worksheet: counts, the titles of both headers, the current cell.
void ExpectGridShows(const TStringGrid& grid, const Worksheet& sheet, const char* what, long nth) {
  const QAbstractItemModel& model = *grid.model();
  ASSERT_EQ(model.rowCount(), sheet.RowCount() - 1) << what << ", allocation " << nth;
  ASSERT_EQ(model.columnCount(), sheet.ColCount() - 1) << what << ", allocation " << nth;
  EXPECT_EQ(grid.verticalHeader()->count(), model.rowCount()) << what << ", allocation " << nth;
  EXPECT_EQ(grid.horizontalHeader()->count(), model.columnCount()) << what << ", allocation " << nth;
  for (int r = 1; r < sheet.RowCount(); ++r)
    EXPECT_EQ(model.headerData(r - 1, Qt::Vertical).toString(), sheet.Cell(0, r)) << what << ", row " << r;
  for (int c = 1; c < sheet.ColCount(); ++c)
    EXPECT_EQ(model.headerData(c - 1, Qt::Horizontal).toString(), sheet.Cell(c, 0)) << what << ", col " << c;
  EXPECT_EQ(grid.currentIndex().row() + 1, sheet.Row()) << what << ", allocation " << nth;
  EXPECT_EQ(grid.currentIndex().column() + 1, sheet.Col()) << what << ", allocation " << nth;
}

struct Edit {
  const char* name;
  int col, row;
  std::function<void(Worksheet&)> sheetEdit;
  std::function<void(TStringGrid&)> gridEdit;
  int rowsAdded, colsAdded;
};

const Edit kEdits[] = {
    {"AddRow", 2, 5, [](Worksheet& s) { s.AddRow(); }, [](TStringGrid& g) { g.AddRow(); }, 1, 0},
    {"DelRow", 2, 5, [](Worksheet& s) { s.DelRow(); }, [](TStringGrid& g) { g.DelRow(); }, -1, 0},
    {"AddCol", 1, 5, [](Worksheet& s) { s.AddCol(false); }, [](TStringGrid& g) { g.AddCol(false); }, 0, 1},
    {"DelCol", 2, 5, [](Worksheet& s) { s.DelCol(); }, [](TStringGrid& g) { g.DelCol(); }, 0, -1},
};

// How many allocations the worksheet's own edit makes.
long AllocationsOf(const Edit& e) {
  for (long nth = 0;; ++nth) {
    Worksheet sheet;
    Fill(sheet, e.col, e.row);
    FailingAllocation failing(nth);
    try {
      e.sheetEdit(sheet);
    } catch (const std::bad_alloc&) {
    }
    if (!failing.Failed()) return nth;
  }
}

TEST(WorksheetModelOutOfMemory, AFailedEditLeavesTheGridShowingTheWorksheet) {
  for (const Edit& e : kEdits) {
    const long allocations = AllocationsOf(e);
    EXPECT_GT(allocations, 0) << e.name;
    for (long nth = 0; nth < allocations; ++nth) {
      Worksheet sheet;
      Fill(sheet, e.col, e.row);
      TStringGrid grid(sheet);
      grid.resize(400, 300);
      WorksheetModel& model = grid.Model();
      const int rows = sheet.RowCount();
      const int cols = sheet.ColCount();
      // Allocation nth of the worksheet's edit fails: the view has been told the edit begins,
      // and the edit is the next to allocate. (Qt itself is not written to survive a failed
      // allocation, so none of its own fails.)
      std::optional<FailingAllocation> failing;
      bool armed = false; // for this edit only, not the next
      const auto arm = [&] {
        if (!armed) failing.emplace(nth);
        armed = true;
      };
      QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, arm);
      QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, arm);
      QObject::connect(&model, &QAbstractItemModel::columnsAboutToBeInserted, arm);
      QObject::connect(&model, &QAbstractItemModel::columnsAboutToBeRemoved, arm);
      bool threw = false;
      try {
        e.gridEdit(grid);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      ASSERT_TRUE(failing.has_value()) << e.name;
      EXPECT_TRUE(failing->Failed()) << e.name << ", allocation " << nth;
      failing.reset();
      ASSERT_TRUE(threw) << e.name << ", allocation " << nth;
      ASSERT_EQ(sheet.RowCount(), rows) << e.name << ", allocation " << nth;
      ASSERT_EQ(sheet.ColCount(), cols) << e.name << ", allocation " << nth;
      ExpectGridShows(grid, sheet, e.name, nth);
      // The next edit goes through as on any worksheet, at the cell the grid shows.
      e.gridEdit(grid);
      EXPECT_EQ(sheet.RowCount(), rows + e.rowsAdded) << e.name;
      EXPECT_EQ(sheet.ColCount(), cols + e.colsAdded) << e.name;
      ExpectGridShows(grid, sheet, e.name, nth);
    }
  }
}

} // namespace
} // namespace alphacalc
