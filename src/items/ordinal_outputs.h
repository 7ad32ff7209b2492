#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "datafiles/xlsx_export.h"
#include "items/item_analysis.h"

// The ordinal figures (ItemAnalysis::ordinal) in every output of the item analysis, each walking
// OrdinalFigureCatalogue (figures.h); nothing where the analysis has none.
namespace alphacalc {

// The report's sections: the figures (the alpha line's rendering), their bootstrap intervals when
// run, the thresholds, the polychoric correlations and the notes.
QStringList OrdinalReportLines(const ItemAnalysis& analysis, QChar decimalSeparator);

// The JSON object "ordinal": {"polychoric": [[...]], "thresholds": [[...]], each figure by its
// id, "notes": [...], and with the bootstrap "bootstrap": {id: [lower, upper], ...}}; empty
// without the figures.
QString OrdinalJson(const ItemAnalysis& analysis);

// CSV's tables, each after a blank line: "ordinal_figure,value" (with the bootstrap's bounds when
// run), the thresholds of each item, the polychoric correlations.
QStringList OrdinalCsvLines(const ItemAnalysis& analysis);

// The clipboard's block, after a blank line: the title, then a figure a line (its caption, its value
// and, when the bootstrap ran, its bounds), then the notes; empty without the figures.
QString OrdinalTsv(const ItemAnalysis& analysis);

// The workbook's sheet of the ordinal figures, as the report's sections, named sheetName
// (OrdinalSheetName(), "順序尺度", when empty); nothing without the figures.
void WriteOrdinalSheet(XlsxWorkbook& book, const ItemAnalysis& analysis, const QString& sheetName = {});
QString OrdinalSheetName();

// The figures as a window's table shows them: the caption, the value and the bootstrap's bounds.
struct OrdinalRow {
  QString name;
  std::optional<double> value, lower, upper;
};
std::vector<OrdinalRow> OrdinalRows(const ItemAnalysis& analysis);
// The notes in words.
QStringList OrdinalNoteLines(const ItemAnalysis& analysis);
// The title of the ordinal figures' block ("順序尺度の信頼性係数 (ポリコリック相関)").
QString OrdinalTitle();

} // namespace alphacalc
