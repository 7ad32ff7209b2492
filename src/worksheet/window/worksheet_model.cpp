#include "worksheet/window/worksheet_model.h"

#include <algorithm>

#include <QCoreApplication>
#include <QStyleOptionHeader>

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

QHeaderView* NewTitleHeader(Qt::Orientation orientation, QWidget* parent) {
  return new TitleHeader(orientation, parent);
}

namespace {

const char* const kVariableTitle = QT_TRANSLATE_NOOP("alphacalc::TFRdRawDt", "変数 %1");
const char* const kLabelRowTitle = QT_TRANSLATE_NOOP("alphacalc::TFRdRawDt", " 変数ラベル");
const char* const kObservationTitle = QT_TRANSLATE_NOOP("alphacalc::TFRdRawDt", "%1番目");

} // namespace

WorksheetModel::WorksheetModel(Worksheet& sheet, QObject* parent)
    : QAbstractTableModel(parent), m_sheet(sheet),
      m_variableTitle(QCoreApplication::translate("alphacalc::TFRdRawDt", kVariableTitle)),
      m_labelRowTitle(QCoreApplication::translate("alphacalc::TFRdRawDt", kLabelRowTitle)),
      m_observationTitle(QCoreApplication::translate("alphacalc::TFRdRawDt", kObservationTitle)) {
  m_titlesTranslated = m_variableTitle != QString::fromUtf8(kVariableTitle) ||
                       m_labelRowTitle != QString::fromUtf8(kLabelRowTitle) ||
                       m_observationTitle != QString::fromUtf8(kObservationTitle);
}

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
  const QString text = value.toString();
  // An editor left without typing hands the cell's own text back: nothing changes, nothing is told.
  if (text == m_sheet.Cell(index.column() + 1, index.row() + 1)) return true;
  m_sheet.SetCell(index.column() + 1, index.row() + 1, text);
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

QVariant WorksheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || section < 0) return {};
  const QString title =
      orientation == Qt::Horizontal ? m_sheet.Cell(section + 1, 0) : m_sheet.Cell(0, section + 1);
  return m_titlesTranslated ? ShownTitle(title, orientation, section + 1) : title;
}

QString WorksheetModel::ShownTitle(const QString& title, Qt::Orientation orientation, int k) const {
  if (orientation == Qt::Horizontal)
    return title == Worksheet::VariableTitle(k) ? m_variableTitle.arg(k) : title;
  if (k == 1) return title == Worksheet::LabelRowTitle() ? m_labelRowTitle : title;
  // Observation k - 1, titled with a blank before its number by the imports.
  const QString observation = Worksheet::ObservationTitle(k - 1);
  if (title == observation) return m_observationTitle.arg(k - 1);
  if (title.size() == observation.size() + 1 && title.startsWith(QLatin1Char(' ')) &&
      title.endsWith(observation))
    return QLatin1Char(' ') + m_observationTitle.arg(k - 1);
  return title;
}

Qt::ItemFlags WorksheetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

void WorksheetModel::AddRow() {
  Apply(m_sheet.AddRowPlan(), [&] { m_sheet.AddRow(); });
}

void WorksheetModel::AddCol(bool shiftOrCtrl) {
  Apply(m_sheet.AddColPlan(shiftOrCtrl), [&] { m_sheet.AddCol(shiftOrCtrl); });
}

void WorksheetModel::DelRow() {
  Apply(m_sheet.DelRowPlan(), [&] { m_sheet.DelRow(); });
}

void WorksheetModel::DelCol() {
  Apply(m_sheet.DelColPlan(), [&] { m_sheet.DelCol(); });
}

void WorksheetModel::Apply(const EditPlan& plan, const std::function<void()>& edit) {
  // Grid row or column k is the model's k - 1, and title k of either kind header section k - 1.
  using Kind = EditPlan::Kind;
  if (plan.kind == Kind::None) return;
  ChangingScope changing(m_changing);
  const int at = plan.at - 1;
  // The edit either happens whole or throws and leaves the worksheet as it was (it runs out of
  // memory). The views were told it begins and must be told it ends; what they then believe is set
  // right by a reset.
  const auto told = [&](const std::function<void()>& end) {
    try {
      edit();
    } catch (...) {
      end();
      beginResetModel();
      endResetModel();
      throw;
    }
    end();
  };
  switch (plan.kind) {
  case Kind::InsertRow:
    beginInsertRows({}, at, at);
    told([&] { endInsertRows(); });
    break;
  case Kind::InsertColumn:
    beginInsertColumns({}, at, at);
    told([&] { endInsertColumns(); });
    break;
  case Kind::RemoveRow:
    beginRemoveRows({}, at, at);
    told([&] { endRemoveRows(); });
    break;
  case Kind::RemoveColumn:
    beginRemoveColumns({}, at, at);
    told([&] { endRemoveColumns(); });
    break;
  case Kind::None:
    break;
  }
  const bool rows = plan.kind == Kind::InsertRow || plan.kind == Kind::RemoveRow;
  if (plan.firstTitle <= plan.lastTitle)
    emit headerDataChanged(rows ? Qt::Vertical : Qt::Horizontal, plan.firstTitle - 1, plan.lastTitle - 1);
}

void WorksheetModel::WriteColumn(int col, const std::function<void()>& write) {
  try {
    write();
  } catch (...) {
    // What was written before the failure is shown too.
    if (rowCount() > 0) emit dataChanged(index(0, col - 1), index(rowCount() - 1, col - 1));
    throw;
  }
  if (rowCount() > 0) emit dataChanged(index(0, col - 1), index(rowCount() - 1, col - 1));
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

} // namespace alphacalc
