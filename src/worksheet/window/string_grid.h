#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QTableView>

#include "worksheet/worksheet.h"

namespace alphacalc {

// Translates a worksheet, which it does not own, into Qt's model: the grid's fixed row 0 and
// column 0 are the header sections of the view (so they stay in place when the grid scrolls, and
// can be neither selected nor edited), and grid cell (col, row) of the rest is the model's index
// (row - 1, col - 1). The four edits reach the worksheet through here and are told to the views
// as the rows or columns they insert or remove and the titles they rewrite; a bulk replacement
// (an import, a paste, the initialisation) is told as one reset.
class WorksheetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit WorksheetModel(Worksheet& sheet, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The worksheet's edits at its current cell.
  void AddRow();
  void AddCol(bool shiftOrCtrl);
  void DelRow();
  void DelCol();
  // Runs change on the worksheet as one bulk replacement.
  void Replace(const std::function<void()>& change);

  // True while an edit or a replacement is under way: the views' reactions to it (a current cell
  // moved by a removal) are not the user's.
  bool Changing() const { return m_changing; }

 private:
  void TitlesChanged(Qt::Orientation orientation, int firstTitle, int lastTitle);

  Worksheet& m_sheet;
  bool m_changing = false;
};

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
  void ShowCurrentCell();

  Worksheet& m_sheet;
  WorksheetModel m_model;
  bool m_editing = false;
  bool m_pressedOnCurrent = false;
};

} // namespace alphacalc
