/*
 * Writes cells through a small cache of justified fields.
 */
#include "worksheet/justified_cells.h"

#include "textio/number_text.h"

namespace alphacalc {

JustifiedCells::JustifiedCells(int width) : m_width(width) {}

void JustifiedCells::Write(TextFile& file, const Worksheet& sheet, int col, int row) {
  // Key 0 bypasses the cache and justifies the text anew; another key shares one field among equal
  // keys.
  const std::uint64_t key = sheet.TextKey(col, row);
  const auto field = [&] { return RightJustify(sheet.Cell(col, row), m_width); };
  if (key != 0)
    file.WriteText(m_fields.Get(key, field));
  else
    file.WriteText(field());
}

} // namespace alphacalc
