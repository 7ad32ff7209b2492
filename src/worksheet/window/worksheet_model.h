#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QHeaderView>

#include "worksheet/worksheet.h"

namespace alphacalc {

// Translates a worksheet, which it does not own, into Qt's model: the grid's fixed row 0 and
// column 0 are the header sections of the view (so they stay in place when the grid scrolls, and
// can be neither selected nor edited), and grid cell (col, row) of the rest is the model's index
// (row - 1, col - 1). The four edits reach the worksheet through here and are told to the views
// as the rows or columns they insert or remove and the titles they rewrite, as the worksheet's
// plan of each (EditPlan) says; a bulk replacement (an import, a paste, the initialisation) is
// told as one reset.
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
  // Runs write, which changes the texts of worksheet column col (rows 1 and on) and nothing else,
  // and tells the views those cells changed, as typing into them does.
  void WriteColumn(int col, const std::function<void()>& write);

  // True while an edit or a replacement is under way: the views' reactions to it (a current cell
  // moved by a removal) are not the user's.
  bool Changing() const { return m_changing; }

 private:
  // Tells the views the edit that plan describes, around edit, which makes it.
  void Apply(const EditPlan& plan, const std::function<void()>& edit);

  // The title the header shows for title, which the worksheet holds at section k (1 for the first)
  // of the header of that orientation.
  QString ShownTitle(const QString& title, Qt::Orientation orientation, int k) const;

  Worksheet& m_sheet;
  bool m_changing = false;
  // The worksheet writes its titles in Japanese ("変数 1", " 変数ラベル", "1番目"); in another
  // language, the header shows a title the worksheet wrote in the words of the language the
  // model was made in. The worksheet keeps its own (its files and reports are the same bytes in
  // every language).
  QString m_variableTitle;
  QString m_labelRowTitle;
  QString m_observationTitle;
  bool m_titlesTranslated = false;
};

// The titles of the fixed row and column: clipped at the cell edge like the cells, never elided,
// and only those in sight drawn again when the model rewrites a range of them.
QHeaderView* NewTitleHeader(Qt::Orientation orientation, QWidget* parent);

} // namespace alphacalc
