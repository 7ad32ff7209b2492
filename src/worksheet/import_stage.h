#pragma once

#include "base/large_memory.h"
#include "worksheet/worksheet.h"

// What every import shares as it fills a worksheet: its first stage, the variables, and the
// sizing of the store ahead of the rows it writes.
namespace alphacalc {

// The first stage of the imports: n variables (a count of 0 or below leaves the single column a
// grid keeps at least), each titled "変数 k".
void SetImportedVariables(Worksheet& sheet, int n);

// Makes room in the store ahead of the rows an import writes, in steps of four times the rows
// reached so far up to its last row, instead of row by row. The store never holds more than four
// times the rows the import has reached, so lines the import will refuse allocate little; an
// import that knows its lines are most likely all good asks for room for all of them at the first
// step (firstRoom). The room made is faulted in beside the import (BackgroundFaults), until the
// import ends or the next step, on a thread of its own when the import has threads to spare
// (threads, the import's count, at least 2).
class StoreSizer {
 public:
  StoreSizer(Worksheet& sheet, int threads, int lastRow, int firstRoom = 1)
      : m_sheet(sheet), m_threads(threads), m_lastRow(lastRow), m_firstRoom(firstRoom) {}

  void Reach(int row) {
    if (row > m_sized) Grow(row);
  }

 private:
  void Grow(int row);

  Worksheet& m_sheet;
  int m_threads;
  int m_lastRow;
  int m_firstRoom;
  int m_sized = 1;
  BackgroundFaults m_faults;
};

} // namespace alphacalc
