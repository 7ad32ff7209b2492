/*
 * Shows how well the one-factor model fits and what the hierarchical omega found. The free
 * functions turn the fit indices into one line of text and place it as a row in a caller's table,
 * tinted when the fit is poor. DimensionalityView builds its widgets once, and Show then refills
 * its scree chart, summary and two tables from an analysis. When the omega is undefined, the
 * summary still appears and the tables stay empty.
 */
#include "items/window/dimensionality_view.h"

#include <string_view>

#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "items/figures.h"
#include "items/model_figures.h"
#include "items/note_words.h"
#include "items/window/table_cells.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

const QColor kPoorFit(255, 228, 225);

// QString::number writes a point whatever the locale, so it is replaced afterwards: 0.9537 with 3
// digits and a comma gives "0,954".
QString Rounded(const std::optional<double>& value, int digits, QChar separator) {
  if (!value) return QStringLiteral("—");
  QString text = QString::number(*value, 'f', digits);
  if (separator != QLatin1Char('.')) text.replace(QLatin1Char('.'), separator);
  return text;
}

// Returns the first note about the fit, or null when there is none. The pointer leads into the
// analysis and is valid only as long as its notes are unchanged.
const Note* FitNote(const ItemAnalysis& a) {
  for (const Note& note : a.reliability.notes) {
    if (note.code == NoteCode::PoorFit || note.code == NoteCode::FitUndefined ||
        note.code == NoteCode::FitObservationsUnknown)
      return &note;
  }
  return nullptr;
}

} // namespace

bool FitIsPoor(const ItemAnalysis& a) {
  return PoorFit(a.reliability.fit);
}

// Builds "title: key indices (the others)". Without a defined fit, the reason from the notes takes
// the place of the indices, or a dash when no note gives one.
QString FitLine(const ItemAnalysis& a, int digits, QChar separator) {
  const FitIndices& fit = a.reliability.fit;
  const QString title = DimensionalityView::tr("%1の適合度").arg(ModelName(OmegaModel::OneFactor));
  if (!fit.defined) {
    const Note* note = FitNote(a);
    return title + QStringLiteral(": ") + (note ? NoteWords(*note) : QStringLiteral("—"));
  }
  // The indices a reader judges the fit by first; chisq and the rest follow.
  QStringList first, then;
  for (const FitFigureEntry& entry : FitFigureCatalogue()) {
    const std::string_view id(entry.id);
    const std::optional<double> value = entry.value(fit);
    // Counts are shown as whole numbers, general figures by FormatGeneral without the digits
    // setting, and the remaining ones with the digits asked for.
    const QString text = entry.rendering == Rendering::Count
                             ? (value ? QString::number(static_cast<long long>(*value)) : QStringLiteral("—"))
                         : entry.rendering == Rendering::General
                             ? (value ? FormatGeneral(*value, separator) : QStringLiteral("—"))
                             : Rounded(value, digits, separator);
    const bool key = id == "cfi" || id == "tli" || id == "rmsea" || id == "srmr";
    // An entry with an upper bound is an interval, its own value being the lower end. It goes
    // among the later figures whatever its id.
    if (entry.upper)
      then << QStringLiteral("%1 [%2, %3]")
                  .arg(Caption(entry.caption), text, Rounded(entry.upper(fit), digits, separator));
    else
      (key ? first : then) << Caption(entry.caption) + QStringLiteral(" ") + text;
  }
  return title + QStringLiteral(": ") + first.join(QStringLiteral(", ")) + QStringLiteral(" (") +
         then.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// Cuts at the first " (", which FitLine puts before the later figures. The translated title and
// the key captions must therefore not contain that sequence, or the cell would lose indices.
QString FitCellText(const QString& line) {
  const qsizetype more = line.indexOf(QStringLiteral(" ("));
  return more < 0 ? line : line.left(more);
}

// Inserts a row directly below omegaRow, so rows further down move by one and row numbers a caller
// holds for them go stale. Each call adds another row. The table must be showing this model,
// because the span is set by the model's row number.
void AddFitRow(QTableView& table, QStandardItemModel& model, int omegaRow, const ItemAnalysis& a, int digits,
               QChar separator) {
  const QString line = FitLine(a, digits, separator);
  QStandardItem* cell = TableCell(FitCellText(line), false);
  // The whole line, and the note of a poor fit, where the row is too narrow for it.
  cell->setToolTip(line);
  if (FitIsPoor(a)) {
    cell->setBackground(kPoorFit);
    // Replaces the tooltip set above, with the note placed before the full line.
    if (const Note* note = FitNote(a)) cell->setToolTip(NoteWords(*note) + QLatin1Char('\n') + line);
  }
  const int row = omegaRow + 1;
  // The model takes ownership of the cell.
  model.insertRow(row, QList<QStandardItem*>{cell});
  // The text sits in the first column and is spread over the whole width; a span has to cover at
  // least one column.
  table.setSpan(row, 0, 1, std::max(model.columnCount(), 1));
}

// Widgets and models get a parent, so Qt deletes them with the view. The models are filled later
// by Show, and the tables stay attached to them throughout.
DimensionalityView::DimensionalityView(QWidget* parent) : QWidget(parent) {
  Scree = new ItemChart(this);
  SummaryLabel = new QLabel(this);
  SummaryLabel->setWordWrap(true);
  SummaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LoadingModel = new QStandardItemModel(this);
  LoadingTable = new QTableView(this);
  LoadingTable->setModel(LoadingModel);
  LoadingTable->verticalHeader()->hide();
  GroupModel = new QStandardItemModel(this);
  GroupTable = new QTableView(this);
  GroupTable->setModel(GroupModel);
  GroupTable->verticalHeader()->hide();
  // The last column holds the list of a group's items, the longest text, and takes the spare
  // width.
  GroupTable->horizontalHeader()->setStretchLastSection(true);

  auto* tables = new QWidget(this);
  auto* tablesLayout = new QVBoxLayout(tables);
  tablesLayout->setContentsMargins(0, 0, 0, 0);
  tablesLayout->addWidget(SummaryLabel);
  tablesLayout->addWidget(LoadingTable, 3);
  tablesLayout->addWidget(GroupTable, 1);
  // The tables at the left, the scree beside them in a scroll area of its own (a long scale's scree
  // lists its components down the side).
  auto* screeArea = new QScrollArea(this);
  // The chart grows with the area, but scrolls once the area is smaller than the chart's minimum
  // size.
  screeArea->setWidgetResizable(true);
  screeArea->setWidget(Scree);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(tables);
  splitter->addWidget(screeArea);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
}

// Can be called again with another analysis: the chart, the summary and both models are replaced
// each time.
void DimensionalityView::Show(const ItemAnalysis& a, ItemChartData scree, int digits, QChar separator) {
  const HierarchicalOmega& omega = a.reliability.hierarchical;
  Scree->SetData(std::move(scree));

  QStringList summary{HierarchicalSectionTitle()};
  for (const TitledFigure& figure : HierarchicalFigureRows(omega)) {
    const std::optional<double> value = AsDouble(figure.value);
    summary << figure.title + QStringLiteral(" = ") +
                   (figure.title == Caption(HierarchicalFigureCatalogue().front().caption)
                        ? (value ? QString::number(static_cast<long long>(*value)) : QStringLiteral("—"))
                        : Rounded(value, digits, separator));
  }
  for (const Note& note : omega.notes)
    summary << NoteWords(note);
  SummaryLabel->setText(summary.join(QLatin1Char('\n')));

  QStringList labels;
  for (const ItemStatistics& item : a.items)
    labels << item.label;
  // Both tables are emptied before the test below, so an undefined omega does not leave the
  // previous analysis's rows on show. Clearing also drops the headers, which is why they are set
  // again afterwards.
  LoadingModel->clear();
  GroupModel->clear();
  if (!omega.defined) return;
  LoadingModel->setHorizontalHeaderLabels(QStringList{ItemCaption()} + HierarchicalLoadingTitles(omega));
  // The index j selects the label and the loadings alike, so the omega's items must be in the
  // order of a.items.
  for (std::size_t j = 0; j < a.items.size(); ++j) {
    QList<QStandardItem*> row{TableCell(labels[static_cast<qsizetype>(j)], false)};
    for (const std::optional<double>& value : HierarchicalLoadings(omega, j))
      row << TableCell(Rounded(value, digits, separator), true);
    LoadingModel->appendRow(row);
  }
  LoadingTable->resizeColumnsToContents();
  const QStringList groupTitles = GroupOmegaTitles();
  // The titles come with the items in second place, but the table shows them last, in the
  // stretched column. This order has to match the cells appended below: factor, total, general,
  // group, items.
  GroupModel->setHorizontalHeaderLabels(
      {groupTitles[0], groupTitles[2], groupTitles[3], groupTitles[4], groupTitles[1]});
  for (const GroupOmegaRow& group : GroupOmegaRows(omega, labels)) {
    GroupModel->appendRow({TableCell(group.factor, false),
                           TableCell(Rounded(group.total, digits, separator), true),
                           TableCell(Rounded(group.general, digits, separator), true),
                           TableCell(Rounded(group.group, digits, separator), true),
                           TableCell(group.items.join(QStringLiteral(", ")), false)});
  }
  GroupTable->resizeColumnsToContents();
}

} // namespace alphacalc
