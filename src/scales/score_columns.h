#pragma once

#include <functional>

#include <QChar>

#include "scales/scale_analysis.h"
#include "worksheet/worksheet.h"

// The scale scores as new variables of the worksheet they were computed from.
namespace alphacalc {

// The edits the columns are made with. A window passes its grid's, which tell its views of each;
// WorksheetEdits gives the worksheet's own.
struct ColumnEdits {
  // The add-variable edit with the last variable current: a blank variable at the end.
  std::function<void()> addColumn;
  // The delete-variable edit with the last variable current.
  std::function<void()> deleteColumn;
  // Runs write, which sets the cells of column col.
  std::function<void(int col, const std::function<void()>& write)> writeColumn;
};
ColumnEdits WorksheetEdits(Worksheet& sheet);

// Adds each scale's scores as a variable after the last, in the order of the scales: the scale's
// name as its label, each observation's score as the shortest text that reads back to it (with the
// decimal separator given), an empty cell where the observation has none. All or none: on a
// failure (memory running out) the columns added so far go again, last first, and the failure is
// passed on. A worksheet whose number of observations is no longer the analysis's raises
// std::runtime_error with the message for the user, before anything changes.
void AddScoreColumns(Worksheet& sheet, const ScalesAnalysis& analysis, QChar decimalSeparator,
                     const ColumnEdits& edits);

} // namespace alphacalc
