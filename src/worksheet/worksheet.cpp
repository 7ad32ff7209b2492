#include "worksheet/worksheet.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace alphacalc {

// A cell's word:
//   0                      never written (the null text);
//   low bit 1              the text in the word: its length (0 to 7) in bits 1 to 3, its Latin-1
//                          characters in bytes 1 to 7;
//   low bits 10            an observation title: bit 2 set for the imports' leading blank, the
//                          number (0 to INT_MAX) in bits 32 to 63;
//   low bits 00, not 0     the address of a block the cell owns: the length (a qsizetype) in
//                          its first four UTF-16 units, the text after them.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(void*) == sizeof(std::uint64_t));

namespace {

constexpr std::uint64_t kNever = 0;
constexpr int kInlineMax = 7;
constexpr std::size_t kLengthUnits = sizeof(qsizetype) / sizeof(char16_t);
const char16_t kTitleSuffix[] = u"番目";
constexpr qsizetype kTitleSuffixSize = 2;

bool IsInline(std::uint64_t word) {
  return (word & 1) != 0;
}
bool IsTitle(std::uint64_t word) {
  return (word & 3) == 2;
}
bool IsBlock(std::uint64_t word) {
  return word != kNever && (word & 3) == 0;
}

qsizetype InlineSize(std::uint64_t word) {
  return static_cast<qsizetype>((word >> 1) & 7);
}
char16_t InlineUnit(std::uint64_t word, qsizetype i) {
  return static_cast<char16_t>((word >> (8 * (i + 1))) & 0xFF);
}

std::uint64_t TitleWord(int number, bool blank) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(number)) << 32) | (blank ? 4u : 0u) | 2u;
}
int TitleNumber(std::uint64_t word) {
  return static_cast<int>(word >> 32);
}
bool TitleBlank(std::uint64_t word) {
  return (word & 4) != 0;
}

// Spells the title of observation number ("k番目", " k番目" when blank) into out, which has room
// for 16 units, and returns its length.
qsizetype SpellTitle(int number, bool blank, char16_t* out) {
  char16_t* p = out;
  if (blank) *p++ = u' ';
  char digits[16];
  const int count = std::snprintf(digits, sizeof digits, "%d", number);
  for (int i = 0; i < count; ++i)
    *p++ = static_cast<char16_t>(digits[i]);
  for (qsizetype i = 0; i < kTitleSuffixSize; ++i)
    *p++ = kTitleSuffix[i];
  return p - out;
}

char16_t* Block(std::uint64_t word) {
  return reinterpret_cast<char16_t*>(static_cast<std::uintptr_t>(word));
}
qsizetype BlockSize(const char16_t* block) {
  qsizetype size;
  std::memcpy(&size, block, sizeof size);
  return size;
}

// A block for a text of size units, its units after the length, and the word of it.
std::uint64_t NewBlock(qsizetype size, char16_t*& units) {
  auto* block = new char16_t[kLengthUnits + static_cast<std::size_t>(size)];
  std::memcpy(block, &size, sizeof size);
  units = block + kLengthUnits;
  const auto word = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(block));
  // operator new[] aligns to at least 16 bytes, which leaves the tag bits clear.
  Q_ASSERT((word & 3) == 0);
  return word;
}

std::uint64_t NewBlock(QStringView text) {
  char16_t* units;
  const std::uint64_t word = NewBlock(text.size(), units);
  std::memcpy(units, text.utf16(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
  return word;
}

void Release(std::uint64_t word) {
  if (IsBlock(word)) delete[] Block(word);
}

std::uint64_t Clone(std::uint64_t word) {
  if (!IsBlock(word)) return word;
  const char16_t* block = Block(word);
  return NewBlock(QStringView(block + kLengthUnits, BlockSize(block)));
}

// The number of a text that ObservationTitle gives ("k番目", with a leading blank when blank), as
// QString::number writes k; -1 for any other text.
int TitleNumberOf(QStringView text, bool& blank) {
  blank = !text.isEmpty() && text.front() == u' ';
  const QStringView digits =
      text.mid(blank ? 1 : 0).chopped(std::min<qsizetype>(text.size(), kTitleSuffixSize));
  if (!text.endsWith(QStringView(kTitleSuffix, kTitleSuffixSize)) || digits.isEmpty() || digits.size() > 10)
    return -1;
  if (digits.size() > 1 && digits.front() == u'0') return -1;
  long long number = 0;
  for (QChar ch : digits) {
    if (ch.unicode() < u'0' || ch.unicode() > u'9') return -1;
    number = number * 10 + (ch.unicode() - u'0');
  }
  return number <= INT_MAX ? static_cast<int>(number) : -1;
}

// The word in which a text of up to kInlineMax Latin-1 units lies, each unit a byte.
template <typename Unit> std::uint64_t InlineWord(const Unit* units, qsizetype size) {
  std::uint64_t word = 1 | (static_cast<std::uint64_t>(size) << 1);
  for (qsizetype i = 0; i < size; ++i)
    word |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(units[i])) << (8 * (i + 1));
  return word;
}

std::uint64_t Encode(QStringView text) {
  if (text.isNull()) return kNever;
  const qsizetype size = text.size();
  if (size <= kInlineMax &&
      std::all_of(text.utf16(), text.utf16() + size, [](char16_t unit) { return unit <= 0xFF; }))
    return InlineWord(text.utf16(), size);
  if (size > kTitleSuffixSize && size <= 1 + 10 + kTitleSuffixSize) {
    bool blank;
    const int number = TitleNumberOf(text, blank);
    if (number >= 0) return TitleWord(number, blank);
  }
  return NewBlock(text);
}

// Encode of the same text given in Latin-1: a text of up to seven characters lies in the word, a
// longer one in a block (no observation title is Latin-1).
std::uint64_t EncodeLatin1(QLatin1StringView text) {
  if (text.isNull()) return kNever;
  const qsizetype size = text.size();
  if (size > kInlineMax) {
    char16_t* units;
    const std::uint64_t word = NewBlock(size, units);
    for (qsizetype i = 0; i < size; ++i)
      units[i] = static_cast<unsigned char>(text.data()[i]);
    return word;
  }
  return InlineWord(text.data(), size);
}

QString Decode(std::uint64_t word) {
  if (word == kNever) return QString();
  if (IsInline(word)) {
    char latin1[kInlineMax + 1];
    std::memcpy(latin1, reinterpret_cast<const char*>(&word) + 1, kInlineMax);
    return QString(QLatin1StringView(latin1, InlineSize(word)));
  }
  if (IsTitle(word)) {
    char16_t title[16];
    return QString(reinterpret_cast<const QChar*>(title),
                   SpellTitle(TitleNumber(word), TitleBlank(word), title));
  }
  const char16_t* block = Block(word);
  return QString(reinterpret_cast<const QChar*>(block + kLengthUnits), BlockSize(block));
}

const std::uint64_t kBlankWord = Encode(u" ");

} // namespace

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

// Each edit is made in two steps: the first allocates all it needs and changes no text, the second
// moves the words and cannot fail. Running out of memory in the first leaves the column as it was
// (with room made or rows never written added, which read as before), so an edit of several
// columns makes every column ready before it changes any.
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

QString Worksheet::VariableTitle(int k) {
  return QStringLiteral("変数 ") + QString::number(k);
}
QString Worksheet::ObservationTitle(int k) {
  char16_t title[16];
  return QString(reinterpret_cast<const QChar*>(title), SpellTitle(k, false, title));
}
QString Worksheet::LabelRowTitle() {
  return QStringLiteral(" 変数ラベル");
}

const std::uint64_t* Worksheet::Slot(int col, int row) const {
  if (col < 0 || row < 0 || static_cast<std::size_t>(col) >= m_columns.size()) return nullptr;
  const Column& column = m_columns[static_cast<std::size_t>(col)];
  return static_cast<std::size_t>(row) < column.Size() ? column.Rows() + row : nullptr;
}

std::uint64_t Worksheet::Word(int col, int row) const {
  const std::uint64_t* slot = Slot(col, row);
  return slot ? *slot : kNever;
}

QString Worksheet::Cell(int col, int row) const {
  const std::uint64_t* slot = Slot(col, row);
  return Decode(slot ? *slot : kNever);
}

std::uint64_t Worksheet::TextKey(int col, int row) const {
  const std::uint64_t word = Word(col, row);
  return IsInline(word) ? word : kNever;
}

void Worksheet::TextKeys(int first, int row, int count, std::uint64_t* keys) const {
  for (int c = 0; c < count; ++c) {
    const auto col = static_cast<std::size_t>(first + c);
    const auto r = static_cast<std::size_t>(row);
    std::uint64_t word = kNever;
    if (first + c >= 0 && row >= 0 && col < m_columns.size()) {
      const Column& column = m_columns[col];
      if (r < column.Size()) word = column.Rows()[r];
    }
    keys[c] = IsInline(word) ? word : kNever;
  }
}

QStringView Worksheet::CellView(int col, int row, CellBuffer& buffer) const {
  const std::uint64_t word = Word(col, row);
  if (word == kNever) return {};
  if (IsInline(word)) {
    const qsizetype size = InlineSize(word);
    for (qsizetype i = 0; i < size; ++i)
      buffer.units[i] = InlineUnit(word, i);
    return QStringView(buffer.units, size);
  }
  if (IsTitle(word))
    return QStringView(buffer.units, SpellTitle(TitleNumber(word), TitleBlank(word), buffer.units));
  const char16_t* block = Block(word);
  return QStringView(block + kLengthUnits, BlockSize(block));
}

Worksheet::Column& Worksheet::ColumnRows(int col, int rows) {
  const auto c = static_cast<std::size_t>(col);
  if (c >= m_columns.size()) m_columns.resize(c + 1);
  Column& column = m_columns[c];
  column.Resize(static_cast<std::size_t>(rows));
  return column;
}

void Worksheet::Store(int col, int row, std::uint64_t word) {
  const auto c = static_cast<std::size_t>(col);
  const auto r = static_cast<std::size_t>(row);
  // An import writes each column row after row into room made ahead.
  if (c < m_columns.size()) {
    Column& column = m_columns[c];
    if (r == column.Size() && column.words.size() < column.words.capacity()) {
      column.words.push_back(word);
      return;
    }
  }
  std::uint64_t* slot;
  try {
    slot = ColumnRows(col, row + 1).Rows() + r;
  } catch (...) {
    Release(word);
    throw;
  }
  Release(*slot);
  *slot = word;
}

void Worksheet::SetCell(int col, int row, QStringView text) {
  if (col >= 0 && row >= 0) Store(col, row, Encode(text));
}

void Worksheet::SetCell(int col, int row, QLatin1StringView text) {
  if (col >= 0 && row >= 0) Store(col, row, EncodeLatin1(text));
}

void Worksheet::SetCell(int col, int row, const QString& text) {
  SetCell(col, row, QStringView(text));
}

void Worksheet::SetImportedObservationTitle(int k) {
  if (k >= 0 && k < INT_MAX) Store(0, k + 1, TitleWord(k, true));
}

void Worksheet::ReserveRows(int rows) {
  if (m_colCount <= 0 || rows <= 0) return;
  if (m_columns.size() < static_cast<std::size_t>(m_colCount))
    m_columns.resize(static_cast<std::size_t>(m_colCount));
  // A little more, so that the first observations added by hand move the rows without first
  // copying every column elsewhere.
  const auto room = static_cast<std::size_t>(rows) + static_cast<std::size_t>(rows) / 64 + 16;
  for (int col = 0; col < m_colCount; ++col)
    m_columns[static_cast<std::size_t>(col)].Reserve(room);
}

void Worksheet::SetObservationTitles(int first, int last) {
  if (first > last) return;
  std::uint64_t* titles = ColumnRows(0, last + 1).Rows();
  // The titles stay in place while the rows move, so after the first edit nearly all of them
  // already read right and are not written again.
  for (int k = first; k <= last; ++k) {
    std::uint64_t& slot = titles[k];
    const std::uint64_t title = TitleWord(k - 1, false);
    if (slot == title) continue;
    Release(slot);
    slot = title;
  }
}

void Worksheet::Initialise() {
  m_colCount = 3;
  m_rowCount = 3;
  SetCell(0, 1, LabelRowTitle());
  SetCell(0, 2, ObservationTitle(1));
  SetCell(1, 0, VariableTitle(1));
  SetCell(2, 0, VariableTitle(2));
  SetSelection(1, 1);
}

EditPlan Worksheet::AddRowPlan() const {
  // A blank observation after the current row (after the labels on row 1); the observation
  // titles from the current row on are renumbered.
  const int r = m_row;
  if (r <= 0 || r >= m_rowCount) return {};
  return {EditPlan::Kind::InsertRow, r + 1, std::max(r, 2), m_rowCount};
}

EditPlan Worksheet::AddColPlan(bool shiftOrCtrl) const {
  // A blank variable first, after the current column, or last; every variable title is rewritten.
  const int c = m_col;
  const int m = m_colCount + 1;
  return {EditPlan::Kind::InsertColumn, shiftOrCtrl ? 1 : (c <= 0 || c >= m - 2) ? m - 1 : c + 1, 1, m - 1};
}

EditPlan Worksheet::DelRowPlan() const {
  const int r = m_row;
  if (m_rowCount <= 3 || r <= 1 || r >= m_rowCount) return {};
  return {EditPlan::Kind::RemoveRow, r, 2, m_rowCount - 2};
}

EditPlan Worksheet::DelColPlan() const {
  // The current variable goes; with the current column outside the variables, the last one.
  const int c = m_col;
  if (m_colCount <= 2) return {};
  return {EditPlan::Kind::RemoveColumn, (c >= 1 && c < m_colCount - 1) ? c : m_colCount - 1, 1,
          m_colCount - 2};
}

void Worksheet::AddRow() {
  const EditPlan plan = AddRowPlan();
  if (plan.kind == EditPlan::Kind::None) return;
  const int n = m_rowCount + 1;
  const auto at = static_cast<std::size_t>(plan.at);
  for (int col = 1; col < m_colCount; ++col)
    ColumnRows(col, n).ReadyToInsert(at, static_cast<std::size_t>(n));
  ColumnRows(0, n);
  m_rowCount = n;
  for (int col = 1; col < m_colCount; ++col)
    m_columns[static_cast<std::size_t>(col)].InsertBlank(at, static_cast<std::size_t>(n), kBlankWord);
  SetObservationTitles(plan.firstTitle, plan.lastTitle);
}

void Worksheet::AddCol(bool shiftOrCtrl) {
  const int m = m_colCount + 1;
  // The column that becomes the new blank variable; the variables from it on move right by one.
  const int first = AddColPlan(shiftOrCtrl).at;
  // What the edit needs is allocated before it changes a word (see Column).
  std::vector<std::uint64_t> titles = NewVariableTitles(m - 1);
  try {
    for (int col = 0; col < m; ++col)
      ColumnRows(col, std::max(m_rowCount, 1));
  } catch (...) {
    ReleaseAll(titles);
    throw;
  }
  m_colCount = m;
  SetVariableTitles(titles);
  // The words move; the texts of column m - 1, outside the grid until now, go.
  const auto rows = static_cast<std::size_t>(m_rowCount);
  std::uint64_t* target = m_columns[static_cast<std::size_t>(m - 1)].Rows();
  for (std::size_t row = 1; row < rows; ++row)
    Release(target[row]);
  for (int col = m - 1; col >= first + 1; --col) {
    std::uint64_t* to = m_columns[static_cast<std::size_t>(col)].Rows();
    const std::uint64_t* from = m_columns[static_cast<std::size_t>(col - 1)].Rows();
    std::copy(from + 1, from + rows, to + 1);
  }
  std::uint64_t* blank = m_columns[static_cast<std::size_t>(first)].Rows();
  std::fill(blank + 1, blank + rows, kBlankWord);
}

void Worksheet::DelRow() {
  const EditPlan plan = DelRowPlan();
  if (plan.kind == EditPlan::Kind::None) return;
  const int r = plan.at;
  const int last = m_rowCount - 1;
  ColumnRows(0, last);
  if (r < last) {
    const auto at = static_cast<std::size_t>(r);
    const auto lastRow = static_cast<std::size_t>(last);
    std::vector<std::uint64_t> copies;
    copies.reserve(static_cast<std::size_t>(std::max(m_colCount - 1, 0)));
    try {
      for (int col = 1; col < m_colCount; ++col)
        copies.push_back(ColumnRows(col, last + 1).ReadyToRemove(at, lastRow));
    } catch (...) {
      for (std::uint64_t copy : copies)
        Release(copy);
      throw;
    }
    for (int col = 1; col < m_colCount; ++col)
      m_columns[static_cast<std::size_t>(col)].Remove(at, lastRow, copies[static_cast<std::size_t>(col - 1)]);
  }
  --m_rowCount;
  SetObservationTitles(plan.firstTitle, plan.lastTitle);
}

void Worksheet::DelCol() {
  const EditPlan plan = DelColPlan();
  if (plan.kind == EditPlan::Kind::None) return;
  const int c = plan.at;
  const int count = m_colCount;
  // The last variable goes without moving any other.
  const bool shift = c < count - 1;
  const auto rows = static_cast<std::size_t>(std::max(m_rowCount, 1));
  // What the edit needs is allocated before it changes a word (see Column): the titles, and a
  // copy of the last variable, which leaves the grid but keeps showing its texts.
  std::vector<std::uint64_t> titles = NewVariableTitles(plan.lastTitle);
  std::vector<std::uint64_t> copies;
  try {
    for (int col = 0; col < count; ++col)
      ColumnRows(col, shift && col >= c ? static_cast<int>(rows) : 1);
    if (shift) {
      copies.reserve(rows);
      const std::uint64_t* last = m_columns[static_cast<std::size_t>(count - 1)].Rows();
      for (std::size_t row = 0; row < rows; ++row)
        copies.push_back(row == 0 ? kNever : Clone(last[row]));
    }
  } catch (...) {
    ReleaseAll(titles);
    ReleaseAll(copies);
    throw;
  }
  if (shift) {
    std::uint64_t* removed = m_columns[static_cast<std::size_t>(c)].Rows();
    for (std::size_t row = 1; row < rows; ++row)
      Release(removed[row]);
    for (int col = c; col <= count - 2; ++col) {
      std::uint64_t* to = m_columns[static_cast<std::size_t>(col)].Rows();
      const std::uint64_t* from = m_columns[static_cast<std::size_t>(col + 1)].Rows();
      std::copy(from + 1, from + rows, to + 1);
    }
    std::uint64_t* last = m_columns[static_cast<std::size_t>(count - 1)].Rows();
    std::copy(copies.begin() + 1, copies.end(), last + 1);
  }
  m_colCount = count - 1;
  SetVariableTitles(titles);
}

std::vector<std::uint64_t> Worksheet::NewVariableTitles(int count) {
  std::vector<std::uint64_t> titles;
  titles.reserve(static_cast<std::size_t>(std::max(count, 0)));
  try {
    for (int k = 1; k <= count; ++k)
      titles.push_back(Encode(VariableTitle(k)));
  } catch (...) {
    ReleaseAll(titles);
    throw;
  }
  return titles;
}

void Worksheet::SetVariableTitles(const std::vector<std::uint64_t>& titles) noexcept {
  // Row 0 of each column is there (the edits made it ready).
  for (std::size_t k = 1; k <= titles.size(); ++k) {
    std::uint64_t& slot = m_columns[k].Rows()[0];
    Release(slot);
    slot = titles[k - 1];
  }
}

void Worksheet::ReleaseAll(const std::vector<std::uint64_t>& words) noexcept {
  for (std::uint64_t word : words)
    Release(word);
}

} // namespace alphacalc
