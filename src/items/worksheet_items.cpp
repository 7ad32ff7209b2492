/*
 * Runs the column analysis and rewords its failures for the user. A sheet without data rows, a
 * result without observations and an error thrown over wholly blank columns end in the same
 * no-value error. A blank cell among filled ones is named by its position, and other errors pass
 * through unchanged.
 */
#include "items/worksheet_items.h"

#include <algorithm>

#include <QCoreApplication>
#include <QString>

#include "stats/arithmetic_fault.h"
#include "worksheet/data_error.h"

namespace alphacalc {

namespace {

bool Blank(const QString& text) {
  // An empty text is blank too, as all_of holds for an empty range.
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

bool NoValue(const Worksheet& sheet, const std::vector<int>& columns) {
  // Data start at row 2; row 1 holds the labels.
  for (int i = 2; i < sheet.RowCount(); ++i) {
    for (const int j : columns) {
      if (!Blank(sheet.Cell(j, i))) return false;
    }
  }
  return true;
}

} // namespace

NoValueError::NoValueError()
    : std::runtime_error(QCoreApplication::translate("ItemAnalysis",
                                                     "分析する値がありません。ワークシートに値を入力するか、"
                                                     "データファイルを開いてください")
                             .toStdString()) {}

ItemAnalysis AnalyseWorksheetItems(const Worksheet& sheet, const std::vector<int>& columns,
                                   MissingData missing, long double level, const TextSettings& settings,
                                   const ReliabilityRequest& request) {
  if (sheet.RowCount() <= 2) throw NoValueError();
  try {
    ItemAnalysis analysis = AnalyseWorksheetColumns(sheet, columns, missing, level, settings, request);
    // Zero observations alone do not prove the columns blank, so the cells are scanned as well.
    if (analysis.gaps && analysis.observations.value_or(0) == 0 && NoValue(sheet, columns))
      throw NoValueError();
    return analysis;
  } catch (const DataError& error) {
    // Observations count from 1, so observation 3 lies in row 4.
    if (!Blank(sheet.Cell(error.variable(), error.observation() + 1))) throw;
    if (NoValue(sheet, columns)) throw NoValueError();
    throw EmptyCellError(
        QCoreApplication::translate("ItemAnalysis", "観測 %1 の変数「%2」(第 %3 変数) のセルが空です")
            .arg(QString::number(error.observation()), sheet.Cell(error.variable(), 1),
                 QString::number(error.variable()))
            .toStdString());
  } catch (const ArithmeticFault&) {
    if (NoValue(sheet, columns)) throw NoValueError();
    throw;
  }
}

} // namespace alphacalc
