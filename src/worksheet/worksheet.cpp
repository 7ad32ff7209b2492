#include "worksheet/worksheet.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "worksheet/cell_word.h"
#include "worksheet/column_store.h"

namespace alphacalc {

using cell_word::kNever;

Worksheet::Worksheet() = default;
Worksheet::Worksheet(const Worksheet&) = default;
Worksheet::Worksheet(Worksheet&&) noexcept = default;
Worksheet& Worksheet::operator=(const Worksheet&) = default;
Worksheet& Worksheet::operator=(Worksheet&&) noexcept = default;
Worksheet::~Worksheet() = default;

namespace {

// The words after an observation title's number. The store keeps a title as its number and spells
// it with these words.
constexpr QStringView kObservationTitleSuffix = u"番目";

} // namespace

QString Worksheet::VariableTitle(int k) {
  return QStringLiteral("変数 ") + QString::number(k);
}
QString Worksheet::ObservationTitle(int k) {
  char16_t title[16];
  return QString(reinterpret_cast<const QChar*>(title),
                 cell_word::SpellTitle(k, false, kObservationTitleSuffix, title));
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
  return cell_word::Decode(slot ? *slot : kNever, kObservationTitleSuffix);
}

std::uint64_t Worksheet::TextKey(int col, int row) const {
  const std::uint64_t word = Word(col, row);
  return cell_word::IsInline(word) ? word : kNever;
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
    keys[c] = cell_word::IsInline(word) ? word : kNever;
  }
}

QStringView Worksheet::CellView(int col, int row, CellBuffer& buffer) const {
  return cell_word::View(Word(col, row), kObservationTitleSuffix, buffer.units);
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
    cell_word::Release(word);
    throw;
  }
  cell_word::Release(*slot);
  *slot = word;
}

void Worksheet::SetCell(int col, int row, QStringView text) {
  if (col >= 0 && row >= 0) Store(col, row, cell_word::Encode(text, kObservationTitleSuffix));
}

void Worksheet::SetCell(int col, int row, QLatin1StringView text) {
  if (col >= 0 && row >= 0) Store(col, row, cell_word::EncodeLatin1(text));
}

void Worksheet::SetCell(int col, int row, const QString& text) {
  SetCell(col, row, QStringView(text));
}

void Worksheet::SetImportedObservationTitle(int k) {
  if (k >= 0 && k < INT_MAX) Store(0, k + 1, cell_word::TitleWord(k, true));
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
    const std::uint64_t title = cell_word::TitleWord(k - 1, false);
    if (slot == title) continue;
    cell_word::Release(slot);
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
    m_columns[static_cast<std::size_t>(col)].InsertBlank(at, static_cast<std::size_t>(n), cell_word::kBlank);
  SetObservationTitles(plan.firstTitle, plan.lastTitle);
}

void Worksheet::AddCol(bool shiftOrCtrl) {
  const int m = m_colCount + 1;
  // The column that becomes the new blank variable; the variables from it on move right by one.
  const int first = AddColPlan(shiftOrCtrl).at;
  // What the edit needs is allocated before it changes a word (see column_store.h).
  std::vector<std::uint64_t> titles = NewVariableTitles(m - 1);
  try {
    for (int col = 0; col < m; ++col)
      ColumnRows(col, std::max(m_rowCount, 1));
  } catch (...) {
    cell_word::ReleaseAll(titles);
    throw;
  }
  m_colCount = m;
  SetVariableTitles(titles);
  // The words move; the texts of column m - 1, outside the grid until now, go.
  const auto rows = static_cast<std::size_t>(m_rowCount);
  std::uint64_t* target = m_columns[static_cast<std::size_t>(m - 1)].Rows();
  for (std::size_t row = 1; row < rows; ++row)
    cell_word::Release(target[row]);
  for (int col = m - 1; col >= first + 1; --col) {
    std::uint64_t* to = m_columns[static_cast<std::size_t>(col)].Rows();
    const std::uint64_t* from = m_columns[static_cast<std::size_t>(col - 1)].Rows();
    std::copy(from + 1, from + rows, to + 1);
  }
  std::uint64_t* blank = m_columns[static_cast<std::size_t>(first)].Rows();
  std::fill(blank + 1, blank + rows, cell_word::kBlank);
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
        cell_word::Release(copy);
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
  // What the edit needs is allocated before it changes a word (see column_store.h): the titles, and a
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
        copies.push_back(row == 0 ? kNever : cell_word::Clone(last[row]));
    }
  } catch (...) {
    cell_word::ReleaseAll(titles);
    cell_word::ReleaseAll(copies);
    throw;
  }
  if (shift) {
    std::uint64_t* removed = m_columns[static_cast<std::size_t>(c)].Rows();
    for (std::size_t row = 1; row < rows; ++row)
      cell_word::Release(removed[row]);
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
      titles.push_back(cell_word::Encode(VariableTitle(k), kObservationTitleSuffix));
  } catch (...) {
    cell_word::ReleaseAll(titles);
    throw;
  }
  return titles;
}

void Worksheet::SetVariableTitles(const std::vector<std::uint64_t>& titles) noexcept {
  // Row 0 of each column is there (the edits made it ready).
  for (std::size_t k = 1; k <= titles.size(); ++k) {
    std::uint64_t& slot = m_columns[k].Rows()[0];
    cell_word::Release(slot);
    slot = titles[k - 1];
  }
}

} // namespace alphacalc
