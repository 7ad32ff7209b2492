#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// The worksheet: a grid of texts, column 0 and row 0 holding titles, row 1 the variable labels,
// rows 2 and on one observation each, columns 1 and on one variable each. The number of
// variables is ColCount - 1 and of observations RowCount - 2; there is no other count.
//
// Cell texts are kept apart from the grid's size: changing ColCount or RowCount never changes a
// text, so a cell that falls outside the grid shows its text again when the grid grows back over
// it. A cell never written reads as the empty text.
//
// Each cell is one 64-bit word, in which a short answer ("3", "3.5") lies itself
// (worksheet/cell_word.h says how and why), and each column keeps its words with room above its
// first row for the edits near the top (worksheet/column_store.h). Both headers are the store's
// own, seen by no other library.
namespace alphacalc {

struct MemoryBlock; // base/large_memory.h

// What one of the four edits at the current cell would do: the grid row or column it inserts or
// removes (at), and the titles it then rewrites (firstTitle to lastTitle, of rows for a row edit,
// of columns for a column edit; none when firstTitle > lastTitle). An edit that changes nothing
// has kind None. The edits do what their plans say, so that a view can be told the same.
struct EditPlan {
  enum class Kind { None, InsertRow, InsertColumn, RemoveRow, RemoveColumn };
  Kind kind = Kind::None;
  int at = 0;
  int firstTitle = 0;
  int lastTitle = -1;
};

// Room for a cell's text as CellView gives it, when the text lies in the cell itself.
struct CellBuffer {
  char16_t units[16];
};

class Worksheet {
 public:
  // The string grid's defaults: five columns and five rows, the current cell at (1, 1).
  Worksheet();
  Worksheet(const Worksheet& other);
  Worksheet(Worksheet&& other) noexcept;
  Worksheet& operator=(const Worksheet& other);
  Worksheet& operator=(Worksheet&& other) noexcept;
  ~Worksheet();

  int ColCount() const { return m_colCount; }
  int RowCount() const { return m_rowCount; }
  void SetColCount(int count) { m_colCount = count; }
  void SetRowCount(int count) { m_rowCount = count; }

  // The text of cell (column, row).
  QString Cell(int col, int row) const;
  // The same text without building a QString: it lies in buffer or in the store, and stays valid
  // until buffer is reused or the cell is written. The view is null for a cell never written.
  QStringView CellView(int col, int row, CellBuffer& buffer) const;
  // An identity of the cell's text for caches: the cells holding the same text of up to seven
  // Latin-1 characters share one nonzero key, which no other text has; any other cell gives 0.
  std::uint64_t TextKey(int col, int row) const;
  // The TextKey of cells (first, row) to (first + count - 1, row), into keys[0] to keys[count - 1].
  void TextKeys(int first, int row, int count, std::uint64_t* keys) const;
  void SetCell(int col, int row, QStringView text);
  void SetCell(int col, int row, const QString& text);
  // The same for a text given in Latin-1 (the null view writes the null text).
  void SetCell(int col, int row, QLatin1StringView text);
  // Titles row k + 1 " k番目", as the imports title observation k (with a leading blank).
  void SetImportedObservationTitle(int k);

  // Makes room for rows rows (0 to rows - 1), and a few more, in every column of the grid, so
  // that writing them allocates nothing more. No text and no count changes.
  void ReserveRows(int rows);
  // The room ReserveRows made beyond the rows written so far, one block for each column of the
  // grid that has words: where the rows an import adds will go (for BackgroundFaults to fault in).
  // Nothing is read or written; the store writes each row there before it reads it.
  std::vector<MemoryBlock> SpareRoom();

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

  // The four edits, at the current cell. A cell they create holds one blank. Each is all or
  // nothing: running out of memory (std::bad_alloc) leaves the worksheet as it was.
  void AddRow();
  void AddCol(bool shiftOrCtrl);
  void DelRow();
  void DelCol();
  // What each would do now.
  EditPlan AddRowPlan() const;
  EditPlan AddColPlan(bool shiftOrCtrl) const;
  EditPlan DelRowPlan() const;
  EditPlan DelColPlan() const;

  // Titles: "変数 k", "k番目" (the imports put a blank before k), " 変数ラベル".
  static QString VariableTitle(int k);
  static QString ObservationTitle(int k);
  static QString LabelRowTitle();

 private:
  // One column's cells by row, with the blocks they own (worksheet/column_store.h).
  class Column;

  std::uint64_t Word(int col, int row) const;
  const std::uint64_t* Slot(int col, int row) const;
  // The column's rows from 0 to at least rows - 1 (new ones never written).
  Column& ColumnRows(int col, int rows);
  void Store(int col, int row, std::uint64_t word);
  // The words of titles "変数 1" to "変数 count", and their writing into row 0 of columns 1 on.
  static std::vector<std::uint64_t> NewVariableTitles(int count);
  void SetVariableTitles(const std::vector<std::uint64_t>& titles) noexcept;
  void SetObservationTitles(int first, int last);

  int m_colCount = 5;
  int m_rowCount = 5;
  int m_col = 1;
  int m_row = 1;
  std::vector<Column> m_columns;
};

} // namespace alphacalc
