#include "worksheet/window/string_grid.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "platform/messages.h"
#include "worksheet/paste.h"

namespace alphacalc {

namespace {

// A text that a spreadsheet puts on the clipboard for a block of cells rather than for the text
// of one: cells separated by tabs, rows by line ends.
bool IsBlockOfCells(const QString& text) {
  return text.contains(u'\t') || text.contains(u'\n') || text.contains(u'\r');
}

// The delegate of the grid's cells: the editor's Ctrl+V of a block of cells goes to the grid.
class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

 protected:
  bool eventFilter(QObject* editor, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) &&
        IsBlockOfCells(QGuiApplication::clipboard()->text())) {
      event->accept();
      m_grid->PasteClipboard();
      return true;
    }
    return QStyledItemDelegate::eventFilter(editor, event);
  }

 private:
  TStringGrid* m_grid;
};

// Merges the intervals [first, last] into an ordered list of disjoint ones.
std::vector<std::pair<int, int>> Merged(std::vector<std::pair<int, int>> spans) {
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& span : spans) {
    if (!merged.empty() && span.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, span.second);
    } else {
      merged.push_back(span);
    }
  }
  return merged;
}

} // namespace

TStringGrid::TStringGrid(Worksheet& sheet, QWidget* parent)
    : QTableView(parent), m_sheet(sheet), m_model(sheet) {
  setHorizontalHeader(NewTitleHeader(Qt::Horizontal, this));
  setVerticalHeader(NewTitleHeader(Qt::Vertical, this));
  setModel(&m_model);
  setItemDelegate(new GridDelegate(this));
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
  // The column titles select columns; the row titles stay inert.
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->viewport()->installEventFilter(this);
  connect(horizontalHeader(), &QHeaderView::sectionPressed, this,
          [this](int section) { TitlePressed(section, false); });
  connect(horizontalHeader(), &QHeaderView::sectionEntered, this,
          [this](int section) { TitlePressed(section, true); });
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

void TStringGrid::TitlePressed(int section, bool dragged) {
  if (section < 0 || section >= m_model.columnCount() || m_model.rowCount() == 0) return;
  const Qt::KeyboardModifiers keys = m_titleKeys;
  const bool columnsSelected = !SelectedWholeColumns().empty();
  if ((dragged || keys.testFlag(Qt::ShiftModifier)) && m_titleAnchor >= 0 &&
      m_titleAnchor < m_model.columnCount()) {
    // Ctrl+Shift adds the range to what is selected; Shift alone makes it the selection.
    const bool add = keys.testFlag(Qt::ControlModifier) && columnsSelected;
    SelectColumns(std::min(m_titleAnchor, section), std::max(m_titleAnchor, section),
                  add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
    return;
  }
  m_titleAnchor = section;
  if (keys.testFlag(Qt::ControlModifier) && columnsSelected) {
    const bool selected = selectionModel()->isColumnSelected(section);
    SelectColumns(section, section, selected ? QItemSelectionModel::Deselect : QItemSelectionModel::Select);
    return;
  }
  // The current cell moves into the column, in its row; the editor closes as on any move.
  const QModelIndex current = currentIndex();
  const QModelIndex target = m_model.index(current.isValid() ? current.row() : 0, section);
  selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
  SelectColumns(section, section, QItemSelectionModel::ClearAndSelect);
}

void TStringGrid::SelectColumns(int first, int last, QItemSelectionModel::SelectionFlags how) {
  const QItemSelection columns(m_model.index(0, first), m_model.index(m_model.rowCount() - 1, last));
  selectionModel()->select(columns, how);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
  // The keys held with a press on the titles, which the header's signals do not carry.
  if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    m_titleKeys = mouse->modifiers();
    // The right button on a title outside the selection selects its column for the menu it opens.
    const int section = horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
    if (mouse->button() == Qt::RightButton && section >= 0 && !selectionModel()->isColumnSelected(section)) {
      m_titleKeys = Qt::NoModifier;
      TitlePressed(section, false);
    }
  }
  return QTableView::eventFilter(watched, event);
}

std::vector<int> TStringGrid::SelectedWholeColumns() const {
  std::vector<int> columns;
  const int rows = m_model.rowCount();
  if (rows == 0) return columns;
  // A column is selected whole when one range of the selection spans all its rows.
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (range.top() != 0 || range.bottom() != rows - 1) continue;
    for (int column = range.left(); column <= range.right(); ++column)
      columns.push_back(column + 1);
  }
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  return columns;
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
  // A right button on a selected column keeps the columns for the context menu it opens.
  if (event->button() == Qt::RightButton && pressed.isValid() && selectionModel()->isSelected(pressed) &&
      !SelectedWholeColumns().empty()) {
    event->accept();
    return;
  }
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
    PasteClipboard();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    event->accept();
    CopySelection();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TStringGrid::PasteClipboard() {
  const QString text = QGuiApplication::clipboard()->text();
  // The block takes the place of what was being typed: the editor closes without writing its cell.
  if (QWidget* editor = indexWidget(currentIndex()); editor != nullptr && state() == EditingState)
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  Guarded([&] {
    if (!text.isEmpty()) Replace([&] { PasteTabSeparated(m_sheet, text); });
  });
}

QString TStringGrid::SelectionText() const {
  const QItemSelection selection = selectionModel()->selection();
  std::vector<std::pair<int, int>> rowSpans;
  std::vector<std::pair<int, int>> columnSpans;
  bool sameRows = true;
  for (const QItemSelectionRange& range : selection) {
    rowSpans.emplace_back(range.top(), range.bottom());
    columnSpans.emplace_back(range.left(), range.right());
    sameRows =
        sameRows && range.top() == selection.front().top() && range.bottom() == selection.front().bottom();
  }
  const std::vector<std::pair<int, int>> rows = Merged(rowSpans);
  const std::vector<std::pair<int, int>> columns = Merged(columnSpans);
  const bool oneCell = rows.empty() || (rows.size() == 1 && rows[0].first == rows[0].second &&
                                        columns.size() == 1 && columns[0].first == columns[0].second);
  if (oneCell) return m_sheet.Cell(m_sheet.Col(), m_sheet.Row());

  QString text;
  CellBuffer buffer;
  for (const auto& [top, bottom] : rows) {
    for (int row = top; row <= bottom; ++row) {
      bool first = true;
      for (const auto& [left, right] : columns) {
        for (int column = left; column <= right; ++column) {
          if (!first) text += u'\t';
          first = false;
          // Whole columns side by side are selected in every row; otherwise a cell outside the
          // selection stays empty in its place of the block.
          if (!sameRows && !selectionModel()->isSelected(m_model.index(row, column))) continue;
          const qsizetype from = text.size();
          text += m_sheet.CellView(column + 1, row + 1, buffer);
          for (qsizetype i = from; i < text.size(); ++i) {
            if (text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r') text[i] = u' ';
          }
        }
      }
      text += u'\n';
    }
  }
  return text;
}

void TStringGrid::CopySelection() {
  QGuiApplication::clipboard()->setText(SelectionText());
}

} // namespace alphacalc
