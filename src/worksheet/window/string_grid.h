#pragma once

#include <functional>
#include <vector>

#include <QItemSelectionModel>
#include <QTableView>

#include "worksheet/window/worksheet_model.h"
#include "worksheet/worksheet.h"

namespace alphacalc {

// The string grid: a table view over a worksheet that its window owns, with single-cell selection.
// The worksheet's current cell follows the view's, and the view's is set back to the worksheet's
// after every edit, as the grid keeps its current position while cells move under it.
//
// Whole columns are selected by their titles, as in any spreadsheet: a click selects one column
// (and moves the current cell into it), Ctrl+click adds or removes one, Shift+click or a drag
// along the titles selects the columns from the last one clicked. A click on a cell, a key that
// moves the current cell and every edit go back to the single current cell.
//
// Ctrl+V pastes the clipboard's text as a block of cells at the current cell (PasteTabSeparated),
// also with the editor open on it when the text holds a tab or a line end, as a spreadsheet's
// block does; the text of one cell goes into the editor as typed. Ctrl+C copies the selection.
class TStringGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TStringGrid(Worksheet& sheet, QWidget* parent = nullptr);

  WorksheetModel& Model() { return m_model; }

  void AddRow();
  void AddCol(bool shiftOrCtrl);
  void DelRow();
  void DelCol();
  // Runs change on the worksheet as one bulk replacement, then shows its current cell.
  void Replace(const std::function<void()>& change);

  // The worksheet columns (1 = the first variable) selected whole by their titles, in order; empty
  // when the selection is the current cell alone.
  std::vector<int> SelectedWholeColumns() const;

  // The selection as a spreadsheet takes it from the clipboard: the current cell alone as its
  // text; several cells (whole columns: the label row and every observation) as one line a row,
  // each ended by LF, the cells of a row in the grid's order separated by tabs, a tab or line end
  // within a cell's text a blank (so that the block keeps its shape).
  QString SelectionText() const;
  // Puts SelectionText on the clipboard.
  void CopySelection();
  // Pastes the clipboard's text as a block at the current cell, closing the editor unsaved when it
  // is open; an error is shown in the error box.
  void PasteClipboard();

  // Every column, the title column included, is this wide.
  void SetDefaultColWidth(int width);
  void SetEditing(bool on);
  // Opens the in-place editor on the current cell.
  void OpenEditor();
  // Whether the in-place editor is open.
  bool EditorMode() const { return state() == EditingState; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs change, then shows the worksheet's current cell, whether change succeeded or threw.
  void Showing(const std::function<void()>& change);
  void ShowCurrentCell();
  // A title pressed (or entered by a drag along the titles): model column section.
  void TitlePressed(int section, bool dragged);
  void SelectColumns(int first, int last, QItemSelectionModel::SelectionFlags how);

  Worksheet& m_sheet;
  WorksheetModel m_model;
  bool m_editing = false;
  bool m_pressedOnCurrent = false;
  // The model column of the title clicked last without Shift: where Shift+click ranges start.
  int m_titleAnchor = -1;
  // The modifier keys held when a title was pressed last.
  Qt::KeyboardModifiers m_titleKeys;
};

} // namespace alphacalc
