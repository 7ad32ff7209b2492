#include "worksheet/worksheet.h"

#include <algorithm>
#include <cstddef>

namespace alphacalc {

namespace {

const QString& EmptyText() {
  static const QString empty;
  return empty;
}

const QString& Blank() {
  static const QString blank(QLatin1Char(' '));
  return blank;
}

} // namespace

QString Worksheet::VariableTitle(int k) { return QStringLiteral("変数 ") + QString::number(k); }
QString Worksheet::ObservationTitle(int k) { return QString::number(k) + QStringLiteral("番目"); }
QString Worksheet::LabelRowTitle() { return QStringLiteral(" 変数ラベル"); }

const QString& Worksheet::Cells(int col, int row) const {
  if (col < 0 || row < 0 || static_cast<std::size_t>(col) >= m_columns.size()) return EmptyText();
  const std::vector<QString>& column = m_columns[static_cast<std::size_t>(col)];
  return static_cast<std::size_t>(row) < column.size() ? column[static_cast<std::size_t>(row)] : EmptyText();
}

QString& Worksheet::Cell(int col, int row) {
  const auto c = static_cast<std::size_t>(col);
  const auto r = static_cast<std::size_t>(row);
  if (c >= m_columns.size()) m_columns.resize(c + 1);
  std::vector<QString>& column = m_columns[c];
  if (r >= column.size()) column.resize(r + 1);
  return column[r];
}

void Worksheet::SetCells(int col, int row, const QString& text) {
  if (col >= 0 && row >= 0) Cell(col, row) = text;
}

void Worksheet::SetCells(int col, int row, QString&& text) {
  if (col >= 0 && row >= 0) Cell(col, row) = std::move(text);
}

void Worksheet::MoveCell(int fromCol, int fromRow, int toCol, int toRow) {
  const QString& from = Cells(fromCol, fromRow);
  if (from.isNull() && Cells(toCol, toRow).isNull()) return;
  Cell(toCol, toRow) = from;
}

void Worksheet::Initialise() {
  m_colCount = 3;
  m_rowCount = 3;
  SetCells(0, 1, LabelRowTitle());
  SetCells(0, 2, ObservationTitle(1));
  SetCells(1, 0, VariableTitle(1));
  SetCells(2, 0, VariableTitle(2));
  SetSelection(1, 1);
}

void Worksheet::AddRow() {
  const int r = m_row;
  if (r <= 0 || r >= m_rowCount) return;
  const int n = ++m_rowCount;
  for (int col = 1; col < m_colCount; ++col) {
    for (int k = n - 1; k >= r + 2; --k) MoveCell(col, k - 1, col, k);
    SetCells(col, r + 1, Blank());
  }
  for (int k = std::max(r, 2); k <= n - 1; ++k) SetCells(0, k, ObservationTitle(k - 1));
}

void Worksheet::AddCol(bool shiftOrCtrl) {
  const int c = m_col;
  const int m = ++m_colCount;
  for (int k = 1; k <= m - 1; ++k) SetCells(k, 0, VariableTitle(k));
  for (int row = 1; row < m_rowCount; ++row) SetCells(m - 1, row, Blank());
  int first; // the column that becomes the new blank variable
  if (shiftOrCtrl) {
    first = 1;
  } else if (c <= 0 || c >= m - 2) {
    return;
  } else {
    first = c + 1;
  }
  for (int k = m - 1; k >= first + 1; --k) {
    for (int row = 1; row < m_rowCount; ++row) MoveCell(k - 1, row, k, row);
  }
  for (int row = 1; row < m_rowCount; ++row) SetCells(first, row, Blank());
}

void Worksheet::DelRow() {
  const int r = m_row;
  if (m_rowCount <= 3) return;
  if (r <= 1 || r >= m_rowCount) return;
  for (int col = 1; col < m_colCount; ++col) {
    for (int k = r; k <= m_rowCount - 2; ++k) MoveCell(col, k + 1, col, k);
  }
  --m_rowCount;
  for (int k = 2; k <= m_rowCount - 1; ++k) SetCells(0, k, ObservationTitle(k - 1));
}

void Worksheet::DelCol() {
  const int c = m_col;
  if (m_colCount <= 2) return;
  if (c >= 1 && c < m_colCount - 1) {
    for (int k = c; k <= m_colCount - 2; ++k) {
      for (int row = 1; row < m_rowCount; ++row) MoveCell(k + 1, row, k, row);
    }
  }
  --m_colCount;
  for (int k = 1; k <= m_colCount - 1; ++k) SetCells(k, 0, VariableTitle(k));
}

} // namespace alphacalc
