#include "worksheet/window/string_grid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/messages.h"
#include "worksheet/paste.h"

namespace alphacalc {

TStringGrid::TStringGrid(Worksheet& sheet, QWidget* parent)
    : QTableView(parent), m_sheet(sheet), m_model(sheet) {
  setHorizontalHeader(NewTitleHeader(Qt::Horizontal, this));
  setVerticalHeader(NewTitleHeader(Qt::Vertical, this));
  setModel(&m_model);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setTabKeyNavigation(false);
  // A cell clips its text at its edge, as the titles do.
  setTextElideMode(Qt::ElideNone);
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
    if (current.isValid() && !m_model.Changing())
      m_sheet.SetSelection(current.column() + 1, current.row() + 1);
  });
  ShowCurrentCell();
}

void TStringGrid::AddRow() {
  Showing([this] { m_model.AddRow(); });
}

void TStringGrid::AddCol(bool shiftOrCtrl) {
  Showing([&] { m_model.AddCol(shiftOrCtrl); });
}

void TStringGrid::DelRow() {
  Showing([this] { m_model.DelRow(); });
}

void TStringGrid::DelCol() {
  Showing([this] { m_model.DelCol(); });
}

void TStringGrid::Replace(const std::function<void()>& change) {
  Showing([&] { m_model.Replace(change); });
}

void TStringGrid::Showing(const std::function<void()>& change) {
  // A change that fails (an import's error, memory running out) may still have been told to the
  // view, which then moved its current cell: the worksheet's is shown before the error is.
  try {
    change();
  } catch (...) {
    ShowCurrentCell();
    throw;
  }
  ShowCurrentCell();
}

void TStringGrid::ShowCurrentCell() {
  // The worksheet knows the current cell; a reset forgets the view's, and an insertion or removal
  // before it moves it. A grid that shrank below the current cell moves it to its last row or
  // column.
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
  // A click on the current cell opens the editor at once (mouseReleaseEvent), not after the
  // double-click interval that would swallow the keys typed meanwhile.
  m_editing = on;
  setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed
                     : QAbstractItemView::NoEditTriggers);
}

void TStringGrid::OpenEditor() {
  const QModelIndex index = currentIndex();
  if (index.isValid()) edit(index);
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex pressed = indexAt(event->position().toPoint());
  m_pressedOnCurrent = event->button() == Qt::LeftButton && pressed.isValid() && pressed == currentIndex() &&
                       state() != EditingState;
  QTableView::mousePressEvent(event);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
  const bool onCurrent = m_pressedOnCurrent && indexAt(event->position().toPoint()) == currentIndex();
  m_pressedOnCurrent = false;
  QTableView::mouseReleaseEvent(event);
  if (onCurrent && m_editing && state() != EditingState) OpenEditor();
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  // Spreadsheets put a block of cells on the clipboard as tab-separated lines.
  if (m_editing && event->matches(QKeySequence::Paste)) {
    event->accept();
    const QString text = QGuiApplication::clipboard()->text();
    Guarded([&] {
      if (!text.isEmpty()) Replace([&] { PasteTabSeparated(m_sheet, text); });
    });
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    event->accept();
    QGuiApplication::clipboard()->setText(m_sheet.Cell(m_sheet.Col(), m_sheet.Row()));
    return;
  }
  QTableView::keyPressEvent(event);
}

} // namespace alphacalc
