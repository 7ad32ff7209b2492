#include "worksheet/window/string_grid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionHeader>

#include "platform/messages.h"
#include "worksheet/paste.h"

namespace alphacalc {

namespace {

// Marks the model as changing for its lifetime.
class ChangingScope {
 public:
  explicit ChangingScope(bool& changing) : m_changing(changing) { m_changing = true; }
  ~ChangingScope() { m_changing = false; }
  ChangingScope(const ChangingScope&) = delete;
  ChangingScope& operator=(const ChangingScope&) = delete;

 private:
  bool& m_changing;
};

// The titles of the fixed row and column: clipped at the cell edge like the cells, never elided
// (a header view keeps an elide mode of its own, which only its style option can change; styles
// that elide header labels read it there).
class TitleHeader : public QHeaderView {
 public:
  using QHeaderView::QHeaderView;

  // The model's titles reach the header through TitlesChanged instead of Qt's own slot.
  void setModel(QAbstractItemModel* model) override {
    if (model == this->model()) return;
    if (this->model() != nullptr)
      disconnect(this->model(), &QAbstractItemModel::headerDataChanged, this, nullptr);
    QHeaderView::setModel(model);
    if (model == nullptr) return;
    disconnect(model, &QAbstractItemModel::headerDataChanged, this, nullptr);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &TitleHeader::TitlesChanged);
  }

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (auto* header = qstyleoption_cast<QStyleOptionHeaderV2*>(option))
      header->textElideMode = Qt::ElideNone;
  }

 private:
  // Draws again the changed titles in sight. Qt's own slot would visit every title of the range,
  // and an edit at the top of a large sheet renumbers every observation after it; it also draws
  // again where the titles would lie if the header were not scrolled. It is given one title, the
  // last in sight (or the range's last), so that it still renews the size hint that depends on
  // the titles; the sections never move, so the titles in sight are one run of sections.
  void TitlesChanged(Qt::Orientation orientation, int first, int last) {
    if (orientation != this->orientation() || first > last) return;
    if (!isVisible()) {
      headerDataChanged(orientation, last, last);
      return;
    }
    const bool horizontal = orientation == Qt::Horizontal;
    const int extent = horizontal ? viewport()->width() : viewport()->height();
    const int firstInSight = std::max(0, logicalIndexAt(0));
    const int lastAt = logicalIndexAt(extent - 1);
    const int lastInSight = lastAt >= 0 ? lastAt : count() - 1;
    const int from = std::max(first, firstInSight);
    const int to = std::min(last, lastInSight);
    headerDataChanged(orientation, from <= to ? to : last, from <= to ? to : last);
    if (from > to) return;
    const int start = sectionViewportPosition(from);
    const int end = sectionViewportPosition(to) + sectionSize(to);
    if (horizontal)
      viewport()->update(start, 0, end - start, viewport()->height());
    else
      viewport()->update(0, start, viewport()->width(), end - start);
  }
};

} // namespace

WorksheetModel::WorksheetModel(Worksheet& sheet, QObject* parent)
    : QAbstractTableModel(parent), m_sheet(sheet) {}

int WorksheetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(0, m_sheet.RowCount() - 1);
}

int WorksheetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(0, m_sheet.ColCount() - 1);
}

QVariant WorksheetModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return m_sheet.Cell(index.column() + 1, index.row() + 1);
}

bool WorksheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::EditRole) return false;
  m_sheet.SetCell(index.column() + 1, index.row() + 1, value.toString());
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

QVariant WorksheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || section < 0) return {};
  return orientation == Qt::Horizontal ? m_sheet.Cell(section + 1, 0) : m_sheet.Cell(0, section + 1);
}

Qt::ItemFlags WorksheetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

void WorksheetModel::TitlesChanged(Qt::Orientation orientation, int firstTitle, int lastTitle) {
  // Title k of either kind is header section k - 1.
  if (firstTitle <= lastTitle) emit headerDataChanged(orientation, firstTitle - 1, lastTitle - 1);
}

void WorksheetModel::AddRow() {
  // The new blank observation is grid row r + 1; the titles from row max(r, 2) on are rewritten.
  const int r = m_sheet.Row();
  if (r <= 0 || r >= m_sheet.RowCount()) return;
  ChangingScope changing(m_changing);
  beginInsertRows({}, r, r);
  m_sheet.AddRow();
  endInsertRows();
  TitlesChanged(Qt::Vertical, std::max(r, 2), m_sheet.RowCount() - 1);
}

void WorksheetModel::AddCol(bool shiftOrCtrl) {
  // The new blank variable is column 1, the one after the current column, or the last; every
  // variable title is rewritten.
  const int c = m_sheet.Col();
  const int m = m_sheet.ColCount() + 1;
  const int added = shiftOrCtrl ? 1 : (c <= 0 || c >= m - 2) ? m - 1 : c + 1;
  ChangingScope changing(m_changing);
  beginInsertColumns({}, added - 1, added - 1);
  m_sheet.AddCol(shiftOrCtrl);
  endInsertColumns();
  TitlesChanged(Qt::Horizontal, 1, m_sheet.ColCount() - 1);
}

void WorksheetModel::DelRow() {
  const int r = m_sheet.Row();
  if (m_sheet.RowCount() <= 3 || r <= 1 || r >= m_sheet.RowCount()) return;
  ChangingScope changing(m_changing);
  beginRemoveRows({}, r - 1, r - 1);
  m_sheet.DelRow();
  endRemoveRows();
  TitlesChanged(Qt::Vertical, 2, m_sheet.RowCount() - 1);
}

void WorksheetModel::DelCol() {
  // The current variable goes; with the current column outside the variables, the last one.
  const int c = m_sheet.Col();
  const int count = m_sheet.ColCount();
  if (count <= 2) return;
  const int removed = (c >= 1 && c < count - 1) ? c : count - 1;
  ChangingScope changing(m_changing);
  beginRemoveColumns({}, removed - 1, removed - 1);
  m_sheet.DelCol();
  endRemoveColumns();
  TitlesChanged(Qt::Horizontal, 1, m_sheet.ColCount() - 1);
}

void WorksheetModel::Replace(const std::function<void()>& change) {
  ChangingScope changing(m_changing);
  beginResetModel();
  try {
    change();
  } catch (...) {
    // What a failing import left is shown before its error is.
    endResetModel();
    throw;
  }
  endResetModel();
}

TStringGrid::TStringGrid(Worksheet& sheet, QWidget* parent)
    : QTableView(parent), m_sheet(sheet), m_model(sheet) {
  setHorizontalHeader(new TitleHeader(Qt::Horizontal, this));
  setVerticalHeader(new TitleHeader(Qt::Vertical, this));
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
  m_model.AddRow();
  ShowCurrentCell();
}

void TStringGrid::AddCol(bool shiftOrCtrl) {
  m_model.AddCol(shiftOrCtrl);
  ShowCurrentCell();
}

void TStringGrid::DelRow() {
  m_model.DelRow();
  ShowCurrentCell();
}

void TStringGrid::DelCol() {
  m_model.DelCol();
  ShowCurrentCell();
}

void TStringGrid::Replace(const std::function<void()>& change) {
  try {
    m_model.Replace(change);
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
