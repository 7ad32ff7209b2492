#include "worksheet/justified_cells.h"

#include "textio/number_text.h"

namespace alphacalc {

JustifiedCells::JustifiedCells(int width) : m_width(width) {}

void JustifiedCells::Write(TextFile& file, const Worksheet& sheet, int col, int row) {
  const std::uint64_t key = sheet.TextKey(col, row);
  if (key == 0) {
    file.WriteText(RightJustify(sheet.Cells(col, row), m_width));
    return;
  }
  const QString* field = m_fields.Find(key);
  file.WriteText(field ? *field : m_fields.Put(key, RightJustify(sheet.Cells(col, row), m_width)));
}

} // namespace alphacalc
