/*
 * The text is split into views, measured for its widest line and checked against the range of int
 * before the sheet is touched, so a block that is too large throws with nothing changed. The grid
 * is then grown to cover the block, and only after that are cells written.
 */
#include "worksheet/paste.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include <QList>

namespace alphacalc {

namespace {

QStringView WithoutLineEnd(QStringView line) {
  return line.endsWith(u'\r') ? line.chopped(1) : line;
}

} // namespace

void PasteTabSeparated(Worksheet& sheet, QStringView text) {
  QList<QStringView> lines = text.split(u'\n');
  // Only one final empty line goes: "a\n" gives one row, "a\n\n" gives two, the second blank.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  if (lines.isEmpty()) return;

  const int col = std::max(1, sheet.Col());
  const int row = std::max(1, sheet.Row());
  qsizetype width = 0;
  for (QStringView line : lines)
    width = std::max(width, WithoutLineEnd(line).count(u'\t') + 1);
  if (width > INT_MAX - col || lines.size() > INT_MAX - row)
    throw std::length_error("the pasted block is larger than a grid can be");
  const int lastCol = col + static_cast<int>(width) - 1;
  const int lastRow = row + static_cast<int>(lines.size()) - 1;

  // Appending acts after the last variable or observation, which the current cell then is.
  while (sheet.ColCount() - 1 < lastCol) {
    sheet.SetSelection(sheet.ColCount() - 1, row);
    sheet.AddCol(false);
  }
  while (sheet.RowCount() - 1 < lastRow) {
    const int before = sheet.RowCount();
    sheet.SetSelection(col, before - 1);
    sheet.AddRow();
    if (sheet.RowCount() == before) break; // a grid without its label row takes no observation
  }
  sheet.SetSelection(col, row);

  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QList<QStringView> fields = WithoutLineEnd(lines[i]).split(u'\t');
    // SetCell is given no null view; a field that is null is replaced by a view of a literal.
    for (qsizetype j = 0; j < fields.size(); ++j)
      sheet.SetCell(col + static_cast<int>(j), row + static_cast<int>(i),
                     fields[j].isNull() ? QStringView(u"") : fields[j]);
  }
}

} // namespace alphacalc
