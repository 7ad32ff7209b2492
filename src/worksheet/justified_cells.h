#pragma once

#include <cstdint>

#include <QString>

#include "base/recent_cache.h"
#include "textio/text_file.h"
#include "worksheet/worksheet.h"

namespace alphacalc {

// Cells written right-justified in a field of a fixed width, as RightJustify gives them. The
// fields of the texts met last are kept (a RecentCache keyed by the worksheet's TextKey), so that
// writing one again allocates nothing.
class JustifiedCells {
 public:
  explicit JustifiedCells(int width);

  void Write(TextFile& file, const Worksheet& sheet, int col, int row);

 private:
  int m_width;
  RecentCache<std::uint64_t, QString, 8> m_fields;
};

} // namespace alphacalc
