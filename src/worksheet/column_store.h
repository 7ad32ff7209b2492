#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/large_memory.h"
#include "worksheet/worksheet.h"

namespace alphacalc {

// One column's cells by row, each a cell word (worksheet/cell_word.h), for the files of the
// worksheet's store only (this header is not staged for other libraries). A column may reach
// beyond RowCount (texts kept outside the grid). The column owns the blocks its words point to.
//
// Row 0 is words[front]: the words before it are room (never written) into which the rows above
// an edit near the top move, as in a double-ended queue, so that an observation added or deleted
// there moves a few rows, not the million below.
//
// Each edit is made in two steps: the first (ReadyTo…) allocates all it needs and changes no text,
// the second moves the words and cannot fail. Running out of memory in the first leaves the
// column as it was (with room made or rows never written added, which read as before), so an edit
// of several columns makes every column ready before it changes any.
class Worksheet::Column {
 public:
  Column() = default;
  // All or nothing: a copy that runs out of memory frees what it cloned.
  Column(const Column& other);
  Column(Column&& other) noexcept;
  Column& operator=(const Column& other);
  Column& operator=(Column&& other) noexcept;
  ~Column();

  std::size_t Size() const { return words.size() - front; }
  std::uint64_t* Rows() { return words.data() + front; }
  const std::uint64_t* Rows() const { return words.data() + front; }
  // At least rows rows (new ones never written).
  void Resize(std::size_t rows);
  // Room for rows rows without moving them again.
  void Reserve(std::size_t rows);
  // Row at becomes a blank; rows at to end - 2 move down by one over row end - 1. ReadyToInsert
  // allocates what InsertBlank needs, which then cannot fail.
  void ReadyToInsert(std::size_t at, std::size_t end);
  void InsertBlank(std::size_t at, std::size_t end, std::uint64_t blank) noexcept;
  // Row at goes; rows at + 1 to last move up by one, and row last keeps its text. ReadyToRemove
  // allocates what Remove needs and returns the copy of row last that Remove leaves there.
  std::uint64_t ReadyToRemove(std::size_t at, std::size_t last);
  void Remove(std::size_t at, std::size_t last, std::uint64_t copyOfLast) noexcept;

  std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>> words;
  std::size_t front = 0;

 private:
  void MakeRoomAbove();
  void MakeRoomBelow();
};

} // namespace alphacalc
