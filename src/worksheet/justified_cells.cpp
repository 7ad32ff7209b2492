#include "worksheet/justified_cells.h"

#include "textio/number_text.h"

namespace alphacalc {

namespace {

constexpr int kBits = 8;

} // namespace

JustifiedCells::JustifiedCells(int width) : m_width(width), m_entries(std::size_t{1} << kBits) {}

void JustifiedCells::Write(TextFile& file, const Worksheet& sheet, int col, int row) {
  const std::uint64_t key = sheet.TextKey(col, row);
  if (key == 0) {
    file.WriteText(RightJustify(sheet.Cells(col, row), m_width));
    return;
  }
  Entry& entry = m_entries[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - kBits))];
  if (entry.key != key) {
    entry.field = RightJustify(sheet.Cells(col, row), m_width);
    entry.key = key;
  }
  file.WriteText(entry.field);
}

} // namespace alphacalc
