#pragma once

#include <functional>

#include <QTableView>

#include "worksheet/window/worksheet_model.h"
#include "worksheet/worksheet.h"

namespace alphacalc {

// The string grid: a table view over a worksheet that its window owns, with single-cell selection.
// The worksheet's current cell follows the view's, and the view's is set back to the worksheet's
// after every edit, as the grid keeps its current position while cells move under it.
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

 private:
  // Runs change, then shows the worksheet's current cell, whether change succeeded or threw.
  void Showing(const std::function<void()>& change);
  void ShowCurrentCell();

  Worksheet& m_sheet;
  WorksheetModel m_model;
  bool m_editing = false;
  bool m_pressedOnCurrent = false;
};

} // namespace alphacalc
