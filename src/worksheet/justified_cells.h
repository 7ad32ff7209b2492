#pragma once

#include <QString>

#include "textio/text_file.h"
#include "worksheet/cell_key_cache.h"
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
  CellKeyCache<QString> m_fields;
};

} // namespace alphacalc
