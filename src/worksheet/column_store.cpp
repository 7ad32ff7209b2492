#include "worksheet/column_store.h"

#include <algorithm>
#include <utility>

#include "worksheet/cell_word.h"

namespace alphacalc {

using cell_word::Clone;
using cell_word::kNever;
using cell_word::Release;

Worksheet::Column::Column(const Column& other) : words(other.words), front(other.front) {
  // All or nothing: when a clone fails, the clones made so far go, and the words not yet cloned,
  // which still point to the other column's blocks, are left alone.
  std::size_t cloned = 0;
  try {
    for (; cloned < words.size(); ++cloned)
      words[cloned] = Clone(words[cloned]);
  } catch (...) {
    for (std::size_t i = 0; i < cloned; ++i)
      Release(words[i]);
    throw;
  }
}

Worksheet::Column::Column(Column&& other) noexcept : words(std::move(other.words)), front(other.front) {
  other.words.clear();
  other.front = 0;
}

Worksheet::Column& Worksheet::Column::operator=(const Column& other) {
  if (this != &other) {
    Column copy(other);
    std::swap(words, copy.words);
    std::swap(front, copy.front);
  }
  return *this;
}

Worksheet::Column& Worksheet::Column::operator=(Column&& other) noexcept {
  std::swap(words, other.words);
  std::swap(front, other.front);
  return *this;
}

Worksheet::Column::~Column() {
  for (std::uint64_t word : words)
    Release(word);
}

void Worksheet::Column::Resize(std::size_t rows) {
  const std::size_t size = front + rows;
  if (words.size() >= size) return;
  // A large column grows by an eighth, not by doubling: adding a row to a sheet of a million
  // observations must not double the store.
  if (size > words.capacity()) words.reserve(std::max(size, words.size() + words.size() / 8));
  words.resize(size, kNever);
}

void Worksheet::Column::Reserve(std::size_t rows) {
  if (front + rows <= words.capacity()) return;
  // The rows move to new storage anyway, so they take room above them there as well.
  const std::size_t room = rows / 64 + 16;
  decltype(words) grown;
  grown.reserve(room + rows);
  grown.resize(room, kNever);
  grown.insert(grown.end(), words.begin() + static_cast<std::ptrdiff_t>(front), words.end());
  // The old storage goes as plain words: the blocks they point to belong to the new one.
  words.swap(grown);
  front = room;
}

void Worksheet::Column::MakeRoomAbove() {
  if (front > 0) return;
  // Room for some sixty-fourth of the column: one move of the whole column pays for that many
  // edits near the top. Half the room behind the column serves where there is some (the other
  // half is for deletions, which take theirs there); else the column grows by an eighth, as in
  // Resize, where an insertion would double it.
  std::size_t room = Size() / 64 + 16;
  const std::size_t spare = words.capacity() - words.size();
  if (spare >= 32)
    room = std::min(room, spare / 2);
  else
    words.reserve(words.size() + std::max(room, words.size() / 8));
  words.insert(words.begin(), room, kNever);
  front = room;
}

void Worksheet::Column::MakeRoomBelow() {
  if (words.size() < words.capacity()) return;
  // Half the room above moves behind the column, else it grows by an eighth.
  if (front >= 16) {
    const std::size_t give = front / 2;
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(give));
    front -= give;
  } else {
    words.reserve(words.size() + std::max<std::size_t>(16, words.size() / 8));
  }
}

void Worksheet::Column::ReadyToInsert(std::size_t at, std::size_t end) {
  Resize(end);
  if (at + 1 < end && at <= end - 1 - at) MakeRoomAbove();
}

void Worksheet::Column::InsertBlank(std::size_t at, std::size_t end, std::uint64_t blank) noexcept {
  const std::size_t size = Size();
  const bool moveUp = at + 1 < end && at <= end - 1 - at;
  std::uint64_t* rows = Rows();
  Release(rows[end - 1]);
  if (moveUp) {
    // Rows 0 to at - 1 move up into the room instead; the rows from end on, outside the grid,
    // then move back up by one over the released row end - 1, so they keep their places.
    std::move(rows, rows + at, rows - 1);
    --front;
    rows = Rows();
    std::move(rows + end + 1, rows + size + 1, rows + end);
    words.pop_back();
  } else if (at + 1 < end) {
    std::move_backward(rows + at, rows + (end - 1), rows + end);
  }
  rows[at] = blank;
}

std::uint64_t Worksheet::Column::ReadyToRemove(std::size_t at, std::size_t last) {
  Resize(last + 1);
  // Row last, which leaves the grid, keeps showing its text: a copy of it stays there while the
  // word itself moves up.
  const std::uint64_t copy = Clone(Rows()[last]);
  if (at < last - at) {
    try {
      MakeRoomBelow();
    } catch (...) {
      Release(copy);
      throw;
    }
  }
  return copy;
}

void Worksheet::Column::Remove(std::size_t at, std::size_t last, std::uint64_t copyOfLast) noexcept {
  const std::size_t size = Size();
  const bool moveDown = at < last - at;
  // ReadyToRemove left room for this word.
  if (moveDown) words.push_back(kNever);
  std::uint64_t* rows = Rows();
  Release(rows[at]);
  if (moveDown) {
    // Rows 0 to at - 1 move down into the gap, leaving room above; the rows from last + 1 on,
    // outside the grid, then move back down by one, so they keep their places.
    std::move_backward(rows, rows + at, rows + at + 1);
    rows[0] = kNever;
    ++front;
    rows = Rows();
    std::move_backward(rows + last, rows + (size - 1), rows + size);
  } else {
    std::move(rows + at + 1, rows + last + 1, rows + at);
  }
  // Row last, now outside the grid, shows the text of the row that moved up from it.
  rows[last] = copyOfLast;
}

} // namespace alphacalc
