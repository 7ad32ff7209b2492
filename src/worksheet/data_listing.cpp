/*
 * Prints the grid through ForEachBlock, which hands the lambda the first and last column of each
 * block. Labels are justified one at a time, values through a JustifiedCells that lasts for one
 * block.
 */
#include "worksheet/data_listing.h"

#include "textio/number_text.h"
#include "textio/report.h"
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

  // The first block is written even when it is empty.
  ForEachBlock(colCount - 1, kBlockWidth, [&](int first, int last) {
    file.EndLine();
    file.WriteText(u"      ");
    for (int col = first; col <= last; ++col)
      file.WriteText(RightJustify(sheet.Cell(col, 1), kCellWidth));
    file.EndLine();
    JustifiedCells cells(kCellWidth);
    // Row 1 holds the labels and RowCount counts row 0 too: with a RowCount of 5, rows 2 to 4
    // print as observations 1 to 3.
    for (int row = 2; row < rowCount; ++row) {
      file.WriteInt(row - 1, kNumberWidth);
      file.WriteText(u" ");
      for (int col = first; col <= last; ++col)
        cells.Write(file, sheet, col, row);
      file.EndLine();
    }
  });
}

} // namespace alphacalc
