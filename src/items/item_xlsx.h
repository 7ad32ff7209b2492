#pragma once

#include <vector>

#include <QString>

#include "items/item_analysis.h"
#include "textio/code_page.h"

// The item analysis as an Excel workbook: a sheet "項目分析" with the scale figures (a title in
// column A, its number in column B) and, after an empty row, the item table (the report's column
// titles and the further items' columns of the window, then one row per item: the label, six
// numbers, omega, lambda2, lambda6 and GLB without the item, its first-component loading and
// "逆転" when it was reversed); and a sheet "信頼性係数" with the coefficient table of the window
// (raw, standardized, the interval's bounds and its method), then the notes, the items
// reversed and those suggested for reversing, after an empty row the eigenvalues of the correlation
// matrix (a title in column A, the values from column B) and how many exceed 1, and after another
// the items' table: the label, the omega loading and residual variance, the share of empty cells
// ("欠測") and a column "回答の分布 VALUE" for each value an item was counted with (0 where a
// counted item has no such answer, empty for an item of more than ten distinct values). Every figure is a
// number a spreadsheet computes with, at double precision; an undefined figure is an empty cell.
namespace alphacalc {

// Creates the workbook at path (an existing file is replaced when the workbook is complete).
void SaveItemAnalysisXlsx(const ItemAnalysis& analysis, const QString& path, const TextSettings& settings);

// Fill the workbook's sheet added last, laid out as above: the scale figures and the item table
// (the first sheet), the coefficients, the notes and the items reversed (the second).
class XlsxWorkbook;
void WriteItemAnalysisSheet(XlsxWorkbook& book, const ItemAnalysis& analysis);
void WriteReliabilitySheet(XlsxWorkbook& book, const ItemAnalysis& analysis, const TextSettings& settings);
// A third sheet, "モデル": the fit of omega's one-factor model (its figures, then its largest residual
// correlations), then omega hierarchical (its figures, the items' loadings, the groups' omegas).
void WriteModelSheet(XlsxWorkbook& book, const ItemAnalysis& analysis);

} // namespace alphacalc
