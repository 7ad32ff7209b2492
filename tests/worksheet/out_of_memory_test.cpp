// The worksheet's edits and its copy when an allocation fails: for each allocation an edit makes,
// that one fails in one run. The edit then throws std::bad_alloc, which the front ends show as
// "メモリが不足しています.", and leaves the worksheet exactly as it was, the texts outside the
// grid included; the sanitizer build finds no leak and no double release.
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/failing_allocation.h"
#include "support/qt_printers.h"
#include "textio/errors.h"
#include "worksheet/worksheet.h"

namespace alphacalc {
namespace {

using testing_memory::FailingAllocation;

// Every cell of the grid and of two rows and columns beyond it, with the counts and the current
// cell: what an edit may change.
std::vector<QString> Snapshot(const Worksheet& sheet) {
  std::vector<QString> cells = {QString::number(sheet.ColCount()), QString::number(sheet.RowCount()),
                                QString::number(sheet.Col()), QString::number(sheet.Row())};
  for (int c = 0; c < sheet.ColCount() + 2; ++c) {
    for (int r = 0; r < sheet.RowCount() + 2; ++r)
      cells.push_back(sheet.Cell(c, r));
  }
  return cells;
}

// Four variables of 40 observations, each cell of every kind of word: short texts in the word,
// titles, and texts in blocks of their own; and texts outside the grid.
Worksheet Sample(int col, int row) {
  Worksheet sheet;
  sheet.SetColCount(5);
  sheet.SetRowCount(42);
  sheet.SetCell(0, 1, Worksheet::LabelRowTitle());
  for (int j = 1; j <= 4; ++j) {
    sheet.SetCell(j, 0, Worksheet::VariableTitle(j));
    sheet.SetCell(j, 1, QStringLiteral("項目 %1").arg(j));
  }
  for (int i = 1; i <= 40; ++i) {
    sheet.SetCell(0, i + 1, Worksheet::ObservationTitle(i));
    for (int j = 1; j <= 4; ++j)
      sheet.SetCell(j, i + 1, (i + j) % 3 == 0 ? QStringLiteral("長い答え %1-%2").arg(i).arg(j) : QString::number(i * j));
  }
  sheet.SetCell(5, 3, QStringLiteral("外の列の長いテキスト"));
  sheet.SetCell(2, 42, QStringLiteral("外の行の長いテキスト"));
  sheet.SetCell(4, 43, QStringLiteral("x"));
  sheet.SetSelection(col, row);
  return sheet;
}

struct Edit {
  const char* name;
  int col, row;
  std::function<void(Worksheet&)> edit;
};

const Edit kEdits[] = {
    {"AddRow near the top", 1, 3, [](Worksheet& s) { s.AddRow(); }},
    {"AddRow near the end", 1, 38, [](Worksheet& s) { s.AddRow(); }},
    {"DelRow near the top", 2, 3, [](Worksheet& s) { s.DelRow(); }},
    {"DelRow near the end", 2, 39, [](Worksheet& s) { s.DelRow(); }},
    {"AddCol after the current column", 2, 5, [](Worksheet& s) { s.AddCol(false); }},
    {"AddCol at the front", 2, 5, [](Worksheet& s) { s.AddCol(true); }},
    {"AddCol at the end", 4, 5, [](Worksheet& s) { s.AddCol(false); }},
    {"DelCol of a middle variable", 2, 5, [](Worksheet& s) { s.DelCol(); }},
    {"DelCol of the last variable", 4, 5, [](Worksheet& s) { s.DelCol(); }},
};

TEST(WorksheetOutOfMemory, AnEditThatFailsLeavesTheWorksheetAsItWas) {
  long failures = 0;
  for (const Edit& e : kEdits) {
    const std::vector<QString> before = Snapshot(Sample(e.col, e.row));
    for (long nth = 0;; ++nth) {
      Worksheet sheet = Sample(e.col, e.row);
      bool threw = false;
      bool failed = false;
      {
        FailingAllocation failing(nth);
        try {
          e.edit(sheet);
        } catch (const std::bad_alloc& error) {
          threw = true;
          EXPECT_EQ(ErrorBoxText(error), "メモリが不足しています.");
        }
        failed = failing.Failed();
      }
      ASSERT_EQ(threw, failed) << e.name << ", allocation " << nth;
      if (!failed) break; // the edit made fewer allocations than nth + 1: each has failed once
      ++failures;
      ASSERT_EQ(Snapshot(sheet), before) << e.name << ", allocation " << nth;
    }
  }
  // The removals copy a text, the column edits write titles: some edits allocate.
  EXPECT_GT(failures, 10);
}

// A copy that fails releases what it made and leaves the original as it was.
TEST(WorksheetOutOfMemory, ACopyThatFailsLeavesNothingBehind) {
  const Worksheet sheet = Sample(1, 1);
  const std::vector<QString> before = Snapshot(sheet);
  long failures = 0;
  for (long nth = 0;; ++nth) {
    bool threw = false;
    bool failed = false;
    {
      FailingAllocation failing(nth);
      try {
        const Worksheet copy(sheet);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      failed = failing.Failed();
    }
    ASSERT_EQ(threw, failed) << "allocation " << nth;
    if (!failed) break;
    ++failures;
    ASSERT_EQ(Snapshot(sheet), before) << "allocation " << nth;
  }
  EXPECT_GT(failures, 3);
}

} // namespace
} // namespace alphacalc
