/*
 * Writes an item analysis as a workbook, with figures as numeric cells and undefined ones left
 * empty. SaveItemAnalysisXlsx adds the sheets, passes the one book to the functions that fill them
 * and saves it at the end. The two sheet functions here go from top to bottom with a running row
 * index, taking titles and rows from the shared table functions. Within a table, the column index
 * must advance in step with the titles, also past figures that are undefined.
 */
#include "items/item_xlsx.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

#include "datafiles/xlsx_export.h"
#include "items/gap_outputs.h"
#include "items/item_report.h"
#include "items/item_tables.h"
#include "items/ordinal_outputs.h"
#include "textio/number_text.h"

namespace alphacalc {

namespace {

// A figure as a number, or an empty cell where it is undefined.
void WriteDecimal(XlsxWorkbook& book, int row, int column, const std::optional<double>& value) {
  if (value) book.WriteNumber(row, column, *value);
}

} // namespace

// The sheet functions are not told which sheet to fill, so each AddSheet must stand directly
// before the call meant for it. Save comes after all of them.
void SaveItemAnalysisXlsx(const ItemAnalysis& analysis, const QString& path, const TextSettings& settings) {
  XlsxWorkbook book;
  book.AddSheet(QCoreApplication::translate("Figures", "項目分析"));
  WriteItemAnalysisSheet(book, analysis);
  book.AddSheet(QCoreApplication::translate("Figures", "信頼性係数"));
  WriteReliabilitySheet(book, analysis, settings);
  book.AddSheet(QCoreApplication::translate("Figures", "モデル"));
  WriteModelSheet(book, analysis);
  WriteOrdinalSheet(book, analysis);
  book.Save(path, settings);
}

void WriteItemAnalysisSheet(XlsxWorkbook& book, const ItemAnalysis& analysis) {
  // The analysis holds long double figures and a cell takes a double, so they are narrowed here.
  const auto number = [&book](int row, int column, const OptionalReal& value) {
    if (value) book.WriteNumber(row, column, static_cast<double>(*value));
  };
  // Up to the item table's titles this is the next row to write; from there on it is the last row
  // written, which is why the later loops advance it first.
  int row = 0;
  for (const TitledFigure& figure : ScaleFigureRows(analysis)) {
    book.WriteText(row, 0, figure.title);
    number(row, 1, figure.value);
    ++row;
  }
  // Returns the row to go on from, so the rows it adds push the item table down.
  row = WriteGapRows(book, row, analysis);
  ++row;
  // The item table's columns, then the reliability library's and the reversal.
  const QStringList titles = ItemTableTitles() + ItemColumnCaptions(ItemColumnGroup::Reliability)
                             << ReversedCaption();
  for (int column = 0; column < titles.size(); ++column)
    book.WriteText(row, column, titles[column]);
  for (std::size_t j = 0; j < analysis.items.size(); ++j) {
    ++row;
    book.WriteText(row, 0, analysis.items[j].label);
    int column = 1;
    // The column runs on through both groups, so the figures must match the titles in number and
    // order. It also advances for an undefined figure, which keeps the following ones under their
    // own titles.
    for (ItemColumnGroup group : {ItemColumnGroup::Statistics, ItemColumnGroup::Reliability}) {
      for (const OptionalReal& figure : ItemColumnValues(analysis, j, group))
        number(row, column++, figure);
    }
    // After both groups the column is the one titled by ReversedCaption; items that were not
    // reversed leave it empty.
    if (analysis.items[j].reversed) book.WriteText(row, column, ReversedCaption());
  }
  // The declared range (its ends as numbers), then the answers outside it, under their titles.
  if (analysis.range) {
    const QStringList rangeTitles = AnswerRangeTitles();
    // The row is still that of the last item, or of the titles when there are no items, so adding
    // two leaves one blank row.
    row += 2;
    // A value beyond a double's range (an answer typed as 1e400) is an empty cell.
    const auto value = [&](int at, int column, long double number) {
      // The test is made on the converted value, because a long double can be finite and still
      // become infinite as a double.
      if (std::isfinite(static_cast<double>(number)))
        book.WriteNumber(at, column, static_cast<double>(number));
    };
    book.WriteText(row, 0, rangeTitles[0]);
    value(row, 1, analysis.range->min);
    value(row, 2, analysis.range->max);
    book.WriteText(++row, 0, rangeTitles[1]);
    book.WriteText(row, 1, OutOfRangeTreatment(analysis));
    book.WriteText(++row, 0, rangeTitles[2]);
    book.WriteNumber(row, 1, static_cast<double>(analysis.outOfRangeCount));
    if (const QString note = OutOfRangeListedNote(analysis); !note.isEmpty()) book.WriteText(row, 2, note);
    row += 2;
    const QStringList columns = OutOfRangeTitles();
    for (int column = 0; column < columns.size(); ++column)
      book.WriteText(row, column, columns[column]);
    for (const OutOfRangeAnswer& answer : analysis.outOfRange) {
      ++row;
      // An index outside the items leaves the label cell empty, as in OutOfRangeTexts; the
      // observation and value are written here as numbers instead of that function's texts.
      const auto item = static_cast<std::size_t>(answer.item);
      if (item < analysis.items.size()) book.WriteText(row, 0, analysis.items[item].label);
      book.WriteNumber(row, 1, answer.observation);
      value(row, 2, answer.value);
    }
  }
  book.SetColumnWidth(0, 0, 36);
  // The last column is the title count less one: ten titles would give columns 1 to 9.
  book.SetColumnWidth(1, static_cast<int>(titles.size()) - 1, 14);
}

// The settings serve only for the decimal separator inside titles; the figures themselves are
// numeric cells.
void WriteReliabilitySheet(XlsxWorkbook& book, const ItemAnalysis& analysis, const TextSettings& settings) {
  // The coefficients, then the notes and the items reversed.
  int row = 0;
  const QStringList coefficientTitles = CoefficientTitles(analysis, settings.decimalSeparator);
  for (int column = 0; column < coefficientTitles.size(); ++column)
    book.WriteText(row, column, coefficientTitles[column]);
  for (const CoefficientRow& coefficient : CoefficientRows(analysis)) {
    ++row;
    book.WriteText(row, 0, coefficient.name);
    WriteDecimal(book, row, 1, coefficient.raw);
    WriteDecimal(book, row, 2, coefficient.standardized);
    WriteDecimal(book, row, 3, coefficient.lower);
    WriteDecimal(book, row, 4, coefficient.upper);
    if (!coefficient.method.isEmpty()) book.WriteText(row, 5, coefficient.method);
  }
  // Leaves a blank row after the coefficients. From here the row is the next free one, so the
  // notes advance it after writing; without notes two blank rows remain before the eigenvalues.
  row += 2;
  for (const QString& note : NoteLines(analysis))
    book.WriteText(row++, 0, note);

  // The eigenvalues and how many exceed 1 (the workbook is written row after row).
  ++row;
  const auto& components = analysis.reliability.components;
  book.WriteText(row, 0, EigenvaluesTitle());
  // The title row is written even without eigenvalues. When there are some, they run to the right
  // from column 1, one per cell.
  if (components) {
    for (std::size_t i = 0; i < components->eigenvalues.size(); ++i)
      book.WriteNumber(row, 1 + static_cast<int>(i), components->eigenvalues[i]);
  }
  ++row;
  book.WriteText(row, 0, EigenvalueCountTitle());
  if (components) book.WriteNumber(row, 1, components->aboveOne);
  row += 2;

  // Per item the one-factor model's figures, the share of empty cells and the share of each value
  // any item was counted with (a column per value, in increasing order).
  const std::vector<double> values = AnsweredValues(analysis);
  QStringList titles = QStringList{ItemCaption()} + ItemColumnCaptions(ItemColumnGroup::Model)
                       << QCoreApplication::translate("Figures", "欠測");
  for (double value : values)
    titles << FrequencyTitle() + QStringLiteral(" ") + FormatGeneral(value, settings.decimalSeparator);
  for (int column = 0; column < titles.size(); ++column)
    book.WriteText(row, column, titles[column]);
  for (std::size_t j = 0; j < analysis.items.size(); ++j) {
    ++row;
    const ItemStatistics& item = analysis.items[j];
    book.WriteText(row, 0, item.label);
    int column = 1;
    for (const OptionalReal& figure : ItemColumnValues(analysis, j, ItemColumnGroup::Model))
      WriteDecimal(book, row, column++, AsDouble(figure));
    // The row was already advanced at the top of the loop, so skipping the rest leaves only this
    // item's answer cells empty.
    if (!item.frequencies) continue;
    // Written before the test for counted answers, so an item with too many distinct values still
    // shows its share of empty cells, while its value columns stay blank and not 0.
    book.WriteNumber(row, column++, item.frequencies->missing);
    if (!item.frequencies->counted) continue;
    // A value another item was given and this one never is a share of 0.
    std::vector<double> shares(values.size(), 0.0);
    // The search result needs no test, because the list was built from the counted items of this
    // same analysis and holds each of these values. With the values 1, 2, 4, an item given 1 and 4
    // equally often and nothing else gets 0.5, 0, 0.5.
    for (const auto& [value, share] : item.frequencies->shares)
      shares[static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), value) -
                                      values.begin())] = share;
    for (double share : shares)
      book.WriteNumber(row, column++, share);
  }
  book.SetColumnWidth(0, 0, 24);
  book.SetColumnWidth(1, 4, 14);
  // Column 5 holds the interval method or basis texts of the coefficient table, which need more
  // room than figures; the tables below share its width.
  book.SetColumnWidth(5, 5, 36);
}

} // namespace alphacalc
