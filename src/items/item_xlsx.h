#pragma once

#include <vector>

#include <QString>

#include "items/item_analysis.h"
#include "textio/code_page.h"

// The item analysis as an Excel workbook: one sheet "項目分析" with the scale figures (a title in
// column A, its number in column B) and, after an empty row, the item table (the report's column
// titles, then one row per item: the label and six numbers). Every figure is a number a
// spreadsheet computes with, at double precision; an undefined figure is an empty cell.
namespace alphacalc {

struct XlsxFigure {
  QString title;
  OptionalReal value;
};

// The scale figures in their order.
std::vector<XlsxFigure> ItemXlsxFigures(const ItemAnalysis& analysis);

// Creates the workbook at path (an existing file is replaced when the workbook is complete).
void SaveItemAnalysisXlsx(const ItemAnalysis& analysis, const QString& path, const TextSettings& settings);

// Fills the workbook's sheet added last with the item analysis, laid out as above.
class XlsxWorkbook;
void WriteItemAnalysisSheet(XlsxWorkbook& book, const ItemAnalysis& analysis);

} // namespace alphacalc
