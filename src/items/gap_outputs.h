#pragma once

#include <QStringList>

#include "items/item_analysis.h"
#include "items/item_report.h"

// What the outputs of an item analysis add for answers with gaps (ItemAnalysis::gaps): the
// method and the figures of GapFigureCatalogue (figures.h), in each output's own form. Nothing for
// an analysis of complete observations.
namespace alphacalc {

class XlsxWorkbook;

// The report's lines after the counts: "欠測値の扱い = ペアワイズ", then each figure.
QStringList GapReportLines(const ItemAnalysis& analysis, QChar decimalSeparator);
// JSON: "missing", "n_per_item", then each figure by its id.
void AddGapJson(OrderedObject& json, const ItemAnalysis& analysis);
// CSV: after a blank line, a table "missing,n_pairs_min" (the figures of the method) and one of
// the items' answers, "label,n".
QStringList GapCsvLines(const ItemAnalysis& analysis);
// The workbook: the method and each figure, a title and its value a row, from row on; returns the
// next row free.
int WriteGapRows(XlsxWorkbook& book, int row, const ItemAnalysis& analysis);

} // namespace alphacalc
