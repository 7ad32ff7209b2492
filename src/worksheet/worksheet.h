#pragma once

#include <vector>

#include <QString>

// The worksheet: a grid of texts, column 0 and row 0 holding titles, row 1 the variable labels,
// rows 2 and on one observation each, columns 1 and on one variable each. The number of
// variables is ColCount - 1 and of observations RowCount - 2; there is no other count.
//
// Cell texts are kept apart from the grid's size: changing ColCount or RowCount never changes a
// text, so a cell that falls outside the grid shows its text again when the grid grows back over
// it. A cell never written reads as the empty text.
namespace alphacalc {

class Worksheet {
public:
  // The string grid's defaults: five columns and five rows, the current cell at (1, 1).
  Worksheet() = default;

  int ColCount() const { return m_colCount; }
  int RowCount() const { return m_rowCount; }
  void SetColCount(int count) { m_colCount = count; }
  void SetRowCount(int count) { m_rowCount = count; }

  // The text of cell (column, row).
  const QString& Cells(int col, int row) const;
  void SetCells(int col, int row, const QString& text);
  void SetCells(int col, int row, QString&& text);

  // The current cell (the selection is always a single cell).
  int Col() const { return m_col; }
  int Row() const { return m_row; }
  void SetSelection(int col, int row) {
    m_col = col;
    m_row = row;
  }

  // The working shape at the window's first activation: two variables, one observation, the
  // four titles, the label of variable 1 current. No other cell is written.
  void Initialise();

  // The four edits, at the current cell. A cell they create holds one blank.
  void AddRow();
  void AddCol(bool shiftOrCtrl);
  void DelRow();
  void DelCol();

  // Titles: "変数 k", "k番目" (the imports put a blank before k), " 変数ラベル".
  static QString VariableTitle(int k);
  static QString ObservationTitle(int k);
  static QString LabelRowTitle();

private:
  QString& Cell(int col, int row);
  void MoveCell(int fromCol, int fromRow, int toCol, int toRow);

  int m_colCount = 5;
  int m_rowCount = 5;
  int m_col = 1;
  int m_row = 1;
  // Column by column: a column's rows may reach beyond RowCount (texts kept outside the grid).
  std::vector<std::vector<QString>> m_columns;
};

} // namespace alphacalc
