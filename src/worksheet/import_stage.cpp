/*
 * Titles an import's variables and makes room for its rows in growing steps.
 */
#include "worksheet/import_stage.h"

#include <algorithm>
#include <cstdint>

namespace alphacalc {

void SetImportedVariables(Worksheet& sheet, int n) {
  sheet.SetColCount(n >= 1 ? n + 1 : 1);
  for (int k = 1; k <= n; ++k)
    sheet.SetCell(k, 0, Worksheet::VariableTitle(k));
}

void StoreSizer::Grow(int row) {
  // With a last row of 1000 and no first room, reaching row 2 sizes for 4 rows, row 5 for 16.
  m_sized = std::max(row, static_cast<int>(std::min<std::int64_t>(
                              m_lastRow, std::max<std::int64_t>(4LL * m_sized, m_firstRoom))));
  m_faults.Stop();
  m_sheet.ReserveRows(m_sized + 1);
  m_faults.Start(m_sheet.SpareRoom(), m_threads);
}

} // namespace alphacalc
