#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include "items/item_analysis.h"
#include "textio/code_page.h"
#include "textio/text_file.h"

// The item analysis as text: a Japanese report in the style of the calculation report, a CSV
// table, a JSON document, and the tab-separated table a spreadsheet takes from the clipboard.
// Undefined figures are "—" in the report, empty in CSV and TSV, null in JSON.
namespace alphacalc {

enum class ItemsFormat { Text, Csv, Json };

// The lines of the output, without line ends. The report renders means and SDs as FormatGeneral
// and correlations as FormatFixed with the settings' decimal separator, and the alpha figures as
// the alpha line of the calculation report does; CSV and JSON give every number as the shortest
// text that reads back to the same double, with ".".
QStringList ItemAnalysisLines(const ItemAnalysis& analysis, ItemsFormat format, const TextSettings& settings);

// The code page an output is written in: JSON is always UTF-8, the others the settings' code page.
CodePage ItemOutputCodePage(ItemsFormat format, const TextSettings& settings);

// Writes the lines to a handle open for writing, each ended by a line end.
void WriteItemAnalysis(TextFile& out, const ItemAnalysis& analysis, ItemsFormat format,
                       const TextSettings& settings);

// Writes the output into the file; an existing file is replaced only by the complete output, so
// that after any failure (a full disk) it is as it was. "-" is standard output.
void SaveItemAnalysis(const ItemAnalysis& analysis, const QString& path, ItemsFormat format,
                      const TextSettings& settings);

// A field of a tab-separated line: its tabs and line ends (LF, CR) made blanks, so that it stays
// one cell of its line. TsvLine joins such fields by tabs and ends the line by LF.
QString TsvField(const QString& text);
QString TsvLine(const QStringList& fields);

// The item table for the clipboard: a heading line and one line per item, fields separated by
// tabs, lines by LF.
QString ItemTableTsv(const ItemAnalysis& analysis);

// The whole analysis for the clipboard, each table after a blank line: the item table, the items'
// further figures (the reliability library's, the reversal, the one-factor model's, the answers in
// the decimal separator given), the coefficients with their intervals, the scale figures (with the
// score's as the items' mean too when scoreAsItemMean), the eigenvalues with how many exceed 1, the
// notes, and the declared range with the answers outside it. Numbers are their shortest texts.
QString ItemAnalysisTsv(const ItemAnalysis& analysis, bool scoreAsItemMean, QChar decimalSeparator);

// The scale figures of the report, each with its title and its field as the report writes it
// after " =" (the counts, the alpha figures and the interval, the total score's mean and SD).
struct ScaleFigure {
  QString title;
  QString field;
  bool count = false;
};
QList<ScaleFigure> ScaleFigures(const ItemAnalysis& analysis, QChar decimalSeparator);

// Item j's row of the table as the report renders it, before right-justification: the label,
// the mean and SD in the general rendering, the correlations and alphas in the fixed one.
QStringList ItemTableTexts(const ItemAnalysis& analysis, std::size_t j, QChar decimalSeparator);

// The column titles of the item table (the report's, the window's and the clipboard's).
QStringList ItemTableTitles();

// What the outputs of the analyses share: one JSON value in Qt's rendering, a figure as a JSON
// number (null when undefined), an object whose members keep the order given (QJsonObject sorts
// them; each key and value is rendered by Qt's JSON classes and the members are joined here), and
// a CSV field, quoted with its quotes doubled when it holds a comma, a quote or a line end.
QString JsonText(const QJsonValue& value);
QJsonValue JsonNumber(const OptionalReal& value);
class OrderedObject {
 public:
  OrderedObject& Add(const QString& key, const QJsonValue& value) { return AddText(key, JsonText(value)); }
  OrderedObject& AddText(const QString& key, const QString& valueText) {
    m_members << JsonText(QJsonValue(key)) + QStringLiteral(": ") + valueText;
    return *this;
  }
  QString Text() const { return QLatin1Char('{') + m_members.join(QStringLiteral(", ")) + QLatin1Char('}'); }

 private:
  QStringList m_members;
};
QString CsvField(const QString& text);

// A figure as the shortest text that reads back to the same double ("" when undefined or beyond
// a double's range).
QString ShortestNumber(const OptionalReal& value);

} // namespace alphacalc
