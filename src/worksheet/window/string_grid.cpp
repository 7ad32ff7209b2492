#include "worksheet/window/string_grid.h"

#include <QHeaderView>

namespace alphacalc {

WorksheetModel::WorksheetModel(Worksheet* sheet, QObject* parent)
    : QAbstractTableModel(parent), m_sheet(sheet) {}

int WorksheetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(0, m_sheet->RowCount() - 1);
}

int WorksheetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(0, m_sheet->ColCount() - 1);
}

QVariant WorksheetModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return m_sheet->Cells(index.column() + 1, index.row() + 1);
}

bool WorksheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::EditRole) return false;
  m_sheet->SetCells(index.column() + 1, index.row() + 1, value.toString());
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

QVariant WorksheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || section < 0) return {};
  return orientation == Qt::Horizontal ? m_sheet->Cells(section + 1, 0) : m_sheet->Cells(0, section + 1);
}

Qt::ItemFlags WorksheetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

void WorksheetModel::Change(const std::function<void()>& change) {
  beginResetModel();
  change();
  endResetModel();
}

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent), m_model(&m_sheet) {
  setModel(&m_model);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setTabKeyNavigation(false);
  SetEditing(false);
  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
  }
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  verticalHeader()->setDefaultSectionSize(24);
  horizontalHeader()->setFixedHeight(24);
  SetDefaultColWidth(64);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (current.isValid()) m_sheet.SetSelection(current.column() + 1, current.row() + 1);
  });
  ShowCurrentCell();
}

void TStringGrid::Change(const std::function<void()>& change) {
  m_model.Change(change);
  ShowCurrentCell();
}

void TStringGrid::ShowCurrentCell() {
  // Resetting the model forgets the view's current cell; the worksheet still knows it. A grid
  // that shrank below the current cell moves it to its last row or column.
  const int col = std::max(1, std::min(m_sheet.Col(), m_sheet.ColCount() - 1));
  const int row = std::max(1, std::min(m_sheet.Row(), m_sheet.RowCount() - 1));
  const QModelIndex index = m_model.index(row - 1, col - 1);
  if (index.isValid()) {
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  }
  m_sheet.SetSelection(col, row);
}

void TStringGrid::SetDefaultColWidth(int width) {
  horizontalHeader()->setDefaultSectionSize(width);
  horizontalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setFixedWidth(width);
}

void TStringGrid::SetEditing(bool on) {
  setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                     : QAbstractItemView::NoEditTriggers);
}

void TStringGrid::OpenEditor() {
  const QModelIndex index = currentIndex();
  if (index.isValid()) edit(index);
}

} // namespace alphacalc
