#pragma once

#include <cstdint>

#include <QString>

#include "textio/recent_cache.h"
#include "textio/text_file.h"
#include "worksheet/worksheet.h"

namespace alphacalc {

// Cells written right-justified in a field of a fixed width, as RightJustify gives them. A survey
// repeats a handful of short texts millions of times: the field of each is made once and kept,
// keyed by the worksheet's TextKey, so that writing it again allocates nothing.
class JustifiedCells {
 public:
  explicit JustifiedCells(int width);

  void Write(TextFile& file, const Worksheet& sheet, int col, int row);

 private:
  int m_width;
  RecentCache<std::uint64_t, QString, 8> m_fields;
};

} // namespace alphacalc
