#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QTableView>

#include "worksheet/worksheet.h"

namespace alphacalc {

// Translates the worksheet into Qt's model: the grid's fixed row 0 and column 0 are the header
// sections of the view (so they stay in place when the grid scrolls, and can be neither selected
// nor edited), and grid cell (col, row) of the rest is the model's index (row - 1, col - 1).
class WorksheetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit WorksheetModel(Worksheet* sheet, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Runs change on the worksheet as one bulk change (an edit of the shape, an import).
  void Change(const std::function<void()>& change);

 private:
  Worksheet* m_sheet;
};

// The string grid: a table view over the worksheet it owns, with single-cell selection. The
// worksheet's current cell follows the view's.
class TStringGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TStringGrid(QWidget* parent = nullptr);

  Worksheet& Sheet() { return m_sheet; }
  const Worksheet& Sheet() const { return m_sheet; }
  WorksheetModel& Model() { return m_model; }

  // Runs change on the worksheet as one bulk change, then shows its current cell.
  void Change(const std::function<void()>& change);

  // Every column, the title column included, is this wide.
  void SetDefaultColWidth(int width);
  void SetEditing(bool on);
  // Opens the in-place editor on the current cell.
  void OpenEditor();
  // Whether the in-place editor is open.
  bool EditorMode() const { return state() == EditingState; }

 private:
  void ShowCurrentCell();

  Worksheet m_sheet;
  WorksheetModel m_model;
};

} // namespace alphacalc
