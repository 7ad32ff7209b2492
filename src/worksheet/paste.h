#pragma once

#include <QStringView>

#include "worksheet/worksheet.h"

namespace alphacalc {

// Pastes a block of cells given as text the way spreadsheets put it on the clipboard: one line a
// row (ended by LF or CR LF; the line end after the last row is optional), fields separated by
// tabs. Field j of line i goes, exactly as it stands, into the cell j columns right of and i rows
// below the current cell (a line with fewer fields leaves the cells beyond them as they are).
// Where the block reaches past the last variable or the last observation, variables and then
// observations are first appended one by one, exactly as AddCol and AddRow append them (blank
// cells, titles rewritten). The current cell stays where it was.
void PasteTabSeparated(Worksheet& sheet, QStringView text);

} // namespace alphacalc
