#pragma once

#include "textio/text_file.h"
#include "worksheet/worksheet.h"

namespace alphacalc {

// The data listing of the worksheet on an open handle (a file or the printer channel), which it
// neither opens nor closes: two empty lines, "Data =", then the variables in blocks of five, each
// block an empty line, its label line (six blanks, then each label right-justified to 15) and one
// line per observation (its number in five places, a blank, then each cell right-justified to 15).
// Cells are listed as the worksheet holds them: not trimmed, converted or checked. A worksheet
// without variables still gives one block, of the numbers alone.
void WriteDataListing(TextFile& file, const Worksheet& sheet);

} // namespace alphacalc
