// The grid's context menu and the shortcuts of its entries. The entries come from the layers above
// the worksheet; nothing of the window's layout changes.
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>

#include "platform/messages.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {

namespace {

std::vector<GridMenuEntry>& Entries() {
  static std::vector<GridMenuEntry> entries;
  return entries;
}

} // namespace

void AddGridMenuEntry(GridMenuEntry entry) {
  Entries().push_back(std::move(entry));
}

void TFRdRawDt::InstallGridMenu() {
  GridMenu = new QMenu(this);
  for (const GridMenuEntry& entry : Entries()) {
    auto* action = new QAction(entry.caption, this);
    if (!entry.shortcut.isEmpty()) {
      action->setShortcut(entry.shortcut);
      action->setShortcutContext(Qt::WindowShortcut);
      addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, handler = entry.handler] {
      Guarded([&] {
        CommitEditor();
        handler(*this);
      });
    });
    GridMenu->addAction(action);
  }
  StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  // A table view reports the position in its viewport's coordinates.
  connect(StringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (!GridMenu->isEmpty()) GridMenu->popup(StringGrid1->viewport()->mapToGlobal(at));
  });
  // The column titles offer the same menu, for the columns they select.
  QHeaderView* titles = StringGrid1->horizontalHeader();
  titles->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(titles, &QWidget::customContextMenuRequested, this, [this, titles](const QPoint& at) {
    if (!GridMenu->isEmpty()) GridMenu->popup(titles->viewport()->mapToGlobal(at));
  });
}

// An entry works on the grid's contents as they stand, the text being typed included.
void TFRdRawDt::CommitEditor() {
  QWidget* focus = QApplication::focusWidget();
  if (StringGrid1->EditorMode() && focus != nullptr && StringGrid1->isAncestorOf(focus)) {
    emit StringGrid1->itemDelegate()->commitData(focus);
  }
}

// Model column c shows worksheet column c + 1 (the grid's column 0 is the view's header).
std::vector<int> TFRdRawDt::SelectedColumns() const {
  std::vector<int> columns;
  const QItemSelectionModel* selection = StringGrid1->selectionModel();
  // By ranges: a column selected whole may hold a million cells.
  for (const QItemSelectionRange& range : selection->selection()) {
    for (int column = range.left(); column <= range.right(); ++column)
      columns.push_back(column + 1);
  }
  if (columns.empty() && selection->currentIndex().isValid())
    columns.push_back(selection->currentIndex().column() + 1);
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  return columns;
}

} // namespace alphacalc
