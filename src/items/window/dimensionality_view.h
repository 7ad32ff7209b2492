#pragma once

#include <QWidget>

#include "items/item_analysis.h"
#include "items/window/item_chart.h"

class QLabel;
class QStandardItemModel;
class QTableView;

// The item analysis window's view of the items' dimensionality: the scree of the correlation
// matrix's eigenvalues, and the exploratory omega hierarchical (Schmid–Leiman) with its figures,
// each item's general and group loadings and each group factor's omegas; and the line under
// omega's row of the coefficient table that gives the fit of omega's one-factor model.
namespace alphacalc {

class DimensionalityView : public QWidget {
  Q_OBJECT

 public:
  explicit DimensionalityView(QWidget* parent = nullptr);

  // Shows the analysis (the scree as the window's chart draws it), its figures with `digits`
  // decimals and the separator given.
  void Show(const ItemAnalysis& analysis, ItemChartData scree, int digits, QChar decimalSeparator);

  ItemChart* Scree;
  QLabel* SummaryLabel;
  QTableView* LoadingTable;
  QStandardItemModel* LoadingModel;
  QTableView* GroupTable;
  QStandardItemModel* GroupModel;
};

// The fit of omega's model as one line ("一因子モデルの適合度: χ² = … (df …), CFI …, TLI …, RMSEA …
// [… , …], SRMR …"; its note when the fit is undefined), and whether the fit is poor.
QString FitLine(const ItemAnalysis& analysis, int digits, QChar decimalSeparator);
// What the table's row shows of that line: the indices read first (CFI, TLI, RMSEA, SRMR); the
// whole line is the row's tip.
QString FitCellText(const QString& line);
bool FitIsPoor(const ItemAnalysis& analysis);

// Appends that line under omega's row of a coefficient table (the row after `omegaRow`), spanning
// its columns, marked and with the poor-fit note as its tip when the fit is poor.
void AddFitRow(QTableView& table, QStandardItemModel& model, int omegaRow, const ItemAnalysis& analysis,
               int digits, QChar decimalSeparator);

} // namespace alphacalc
