#pragma once

#include <functional>
#include <span>
#include <vector>

#include <QString>

#include "documents/document.h"

// What the writers of the word processors' formats share in laying out a table: where each cell
// stands among the columns, and the widths they give the columns and the decimal tabs, estimated
// from the texts' lengths (the word processor sets the texts; the PDF writer measures its own).
namespace alphacalc {

// The widths of a page's text at one inch margins, in twentieths of a point.
int TextWidthTwips(PageSize size);
// A page's width and height in twentieths of a point.
int PageWidthTwips(PageSize size);
int PageHeightTwips(PageSize size);

struct ColumnLayout {
  // Whether its numbers are aligned on the decimal point.
  bool aligned = false;
  // The column's width and, for an aligned column, the decimal tab's distance from the start of
  // the cell's text, in twentieths of a point.
  int width = 0;
  int decimalTab = 0;
};

// The column of each cell of a row (a span taking its first column).
std::vector<int> CellColumns(const Row& row);

// The columns of the table in the page's text width: each as wide as its longest text (a wide
// character counting twice), the texts' columns narrowed to fit the page, the numbers of an
// aligned column centred on their decimal point. padding is the cells' margins, both sides.
std::vector<ColumnLayout> LayOutColumns(const Table& table, int textWidth, int padding);

// The width in twentieths of a point of the columns first to first + span - 1, without the padding
// of the cell.
int SpannedWidth(const std::vector<ColumnLayout>& columns, int first, int span);

// The APA's paragraph styles as both word processors' files name and lay them out: text
// double-spaced with its first line indented half an inch, the title and the first level of
// headings bold and centred, the second bold at the left, a table's number bold with space above
// and its title italic, a table's text and a picture single-spaced. The first is the default, on
// which every other is based.
struct ParagraphStyle {
  const char* docxId;
  const char* docxName;
  const char* odtName;
  const char* odtDisplayName;
  bool bold;
  bool italic;
  // The first line's indent, in twentieths of a point.
  int indent;
  bool centred;
  // The line spacing, in lines, and the space above, in points.
  int lines;
  int before;
};
std::span<const ParagraphStyle> ParagraphStyles();

// A cell as the word processors' writers lay it out: the cell, its first column, the rules above
// and under it, whether its number stands on its column's decimal tab, or else whether its text is
// centred (a heading's, an interval's).
struct LaidOutCell {
  const Cell* cell = nullptr;
  int column = 0;
  CellRules rules;
  bool aligned = false;
  bool centred = false;

  // What the cell shows: a text's runs, a number's rendering, nothing for an empty cell.
  Runs Content() const;
};

// The heading rows, then the body's, each told to row with whether it is a heading row, its index
// among them and its cells laid out over columns (LayOutColumns of the table).
void ForEachLaidOutRow(
    const Table& table, const std::vector<ColumnLayout>& columns,
    const std::function<void(bool inHeader, int rowIndex, const std::vector<LaidOutCell>& cells)>& row);

} // namespace alphacalc
