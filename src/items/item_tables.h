#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "items/item_analysis.h"

// The reliability figures as tables, for the outputs that show them as cells (the window, the
// clipboard, the workbook): the coefficients with their intervals and methods, and the items'
// further columns beside the report's item table.
namespace alphacalc {

// One row of the coefficient table; an empty figure is undefined (or, for the bounds, no interval).
struct CoefficientRow {
  QString name;
  std::optional<double> raw, standardized, lower, upper;
  QString method;
};

// Alpha with Feldt's and Duhachek's intervals, the lambdas, the split-half range, the GLB, omega
// with its interval and, when run, the bootstrap intervals.
std::vector<CoefficientRow> CoefficientRows(const ItemAnalysis& analysis);

// The column titles of the coefficient table, the bounds' at the analysis's level.
QStringList CoefficientTitles(const ItemAnalysis& analysis, QChar decimalSeparator);

// The items' columns beside the report's: omega, lambda2, lambda6 and GLB without the item and
// its loading on the first principal component.
QStringList ExtraItemTitles();
std::vector<std::optional<double>> ExtraItemFigures(const ItemStatistics& item);

} // namespace alphacalc
