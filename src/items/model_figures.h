#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "items/figures.h"
#include "items/item_tables.h"
#include "reliability/model_fit.h"
#include "reliability/schmid_leiman.h"

// The catalogue of the figures of the models behind omega, each once, as figures.h holds the
// coefficients': the fit indices of a fitted model (the one-factor model behind omega here; any
// model's FitIndices, such as a confirmatory model of the scales) and the figures of the
// exploratory omega hierarchical. Every output of the item analysis walks these lists.
namespace alphacalc {

// One fit index: its JSON key and CSV name, its caption (context "Figures") and its value; an
// interval has both bounds (value the lower, upper the upper), and one JSON member, a pair.
struct FitFigureEntry {
  const char* id;
  const char* caption;
  Rendering rendering;
  std::optional<double> (*value)(const FitIndices&);
  std::optional<double> (*upper)(const FitIndices&); // nullptr: not an interval
};
// chisq, df, pvalue, cfi, tli, rmsea, rmsea_ci, rmsea_pvalue, srmr, in lavaan's order.
const std::vector<FitFigureEntry>& FitFigureCatalogue();

// A figure of the exploratory omega hierarchical: its JSON key and CSV name, its caption, its value.
struct HierarchicalFigureEntry {
  const char* id;
  const char* caption;
  Rendering rendering;
  std::optional<double> (*value)(const HierarchicalOmega&);
};
// factors, omega_h, omega_total, ecv.
const std::vector<HierarchicalFigureEntry>& HierarchicalFigureCatalogue();

// The titles of the fit's table of largest residual correlations ("項目", "項目", "残差相関") and
// the caption of a fit's section ("一因子モデルの適合度"), of omega hierarchical's
// ("階層的 ω (Schmid–Leiman (探索的))"), of its loadings' columns ("一般因子", "F1*"...,
// "h2", "u2") and of its groups' table.
QStringList ResidualTitles();
QString FitSectionTitle();
QString HierarchicalSectionTitle();
QStringList HierarchicalLoadingTitles(const HierarchicalOmega& omega);
QStringList GroupOmegaTitles();

// The fit figures as rows of a table, an interval as two rows (" 下限", " 上限"), undefined ones
// empty, and the largest residual correlations' cells (the two items' labels and the residual).
std::vector<TitledFigure> FitFigureRows(const FitIndices& fit);
struct ResidualRow {
  QString first, second;
  double residual = 0;
};
std::vector<ResidualRow> ResidualRows(const FitIndices& fit, const QStringList& labels);

// Omega hierarchical's figures as rows, and item j's loadings in HierarchicalLoadingTitles' order
// (empty where undefined), and each group factor's row: its caption ("F1*"), its items' labels
// and its three omegas.
std::vector<TitledFigure> HierarchicalFigureRows(const HierarchicalOmega& omega);
std::vector<std::optional<double>> HierarchicalLoadings(const HierarchicalOmega& omega, std::size_t j);
struct GroupOmegaRow {
  QString factor;
  QStringList items;
  std::optional<double> total, general, group;
};
std::vector<GroupOmegaRow> GroupOmegaRows(const HierarchicalOmega& omega, const QStringList& labels);

// The outputs: the JSON object of a fit ("chisq" ... "largest_residuals", null figures when
// undefined) and of omega hierarchical ("model": "schmid_leiman", ...); the text report's
// sections; CSV's tables (each after a blank line).
QString FitJson(const FitIndices& fit, const QStringList& labels);
QString HierarchicalJson(const HierarchicalOmega& omega, const QStringList& labels);
QStringList FitReportLines(const FitIndices& fit, const QStringList& labels, QChar decimalSeparator);
QStringList HierarchicalReportLines(const HierarchicalOmega& omega, const QStringList& labels,
                                    QChar decimalSeparator);
void AddModelCsv(QStringList& lines, const FitIndices& fit, const HierarchicalOmega& omega,
                 const QStringList& labels);

} // namespace alphacalc
