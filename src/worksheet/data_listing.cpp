#include "worksheet/data_listing.h"

#include <algorithm>

#include "textio/number_text.h"
#include "worksheet/justified_cells.h"

namespace alphacalc {

namespace {

constexpr int kBlockWidth = 5;
constexpr int kCellWidth = 15;
constexpr int kNumberWidth = 5;

} // namespace

void WriteDataListing(TextFile& file, const Worksheet& sheet) {
  const int colCount = sheet.ColCount();
  const int rowCount = sheet.RowCount();

  file.EndLine();
  file.EndLine();
  file.WriteText(u"Data =");
  file.EndLine();

  // Columns first..last of a block; the first block is written even when it is empty.
  int first = 1;
  do {
    const int last = std::min(first + kBlockWidth - 1, colCount - 1);
    file.EndLine();
    file.WriteText(u"      ");
    for (int col = first; col <= last; ++col)
      file.WriteText(RightJustify(sheet.Cells(col, 1), kCellWidth));
    file.EndLine();
    JustifiedCells cells(kCellWidth);
    for (int row = 2; row < rowCount; ++row) {
      file.WriteInt(row - 1, kNumberWidth);
      file.WriteText(u" ");
      for (int col = first; col <= last; ++col)
        cells.Write(file, sheet, col, row);
      file.EndLine();
    }
    first += kBlockWidth;
  } while (first < colCount);
}

} // namespace alphacalc
