#include "scales/document/scale_document.h"

#include <limits>
#include <utility>

#include <QCoreApplication>

#include "items/document/item_document.h"
#include "items/figures.h"

namespace alphacalc {

namespace {

QString Words(const char* text) {
  return QCoreApplication::translate("Documents", text);
}

double Value(const OptionalReal& value) {
  return value ? static_cast<double>(*value) : std::numeric_limits<double>::quiet_NaN();
}

Run Plain(const QString& text) {
  return {text, false, false};
}

// The scales one row each, the scale figures one column each.
Table ScaleSummary(const ScalesAnalysis& a, const QString& number) {
  Table table;
  table.number = number;
  table.title = {Plain(Words(QT_TRANSLATE_NOOP("Documents", "尺度の統計量")))};
  Row header{Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "尺度")))};
  const ItemAnalysis* first = a.scales.empty() ? nullptr : &a.scales.front().analysis;
  for (const ScaleFigureEntry& entry : ScaleFigureCatalogue())
    header.push_back(
        Cell::Text(first ? ScaleFigureCaption(entry, *first, QLatin1Char('.')) : Caption(entry.caption)));
  // Beside alpha, the scales' table of every output shows omega.
  const CoefficientEntry& omega = FindCoefficient("omega");
  header.push_back(Cell::Text(Caption(omega.caption)));
  table.header.push_back(std::move(header));
  for (const ScaleResult& scale : a.scales) {
    Row row{Cell::Text(scale.scale.name)};
    for (const ScaleFigureEntry& entry : ScaleFigureCatalogue())
      row.push_back(ScaleFigureCell(entry, scale.analysis));
    row.push_back(Cell::Bounded(Value(AsReal(omega.raw(scale.analysis))), 2));
    table.body.push_back(std::move(row));
  }
  return table;
}

// A table of correlations: its rows' names, the scales' names over the columns. bounded: its values
// cannot exceed 1 in size (a correlation corrected for attenuation can).
Table CorrelationTable(const QString& number, const QString& title, const QStringList& rows,
                       const QStringList& columns, const RealTable& values, bool bounded) {
  Table table;
  table.number = number;
  table.title = {Plain(title)};
  Row header{Cell::Empty()};
  for (const QString& column : columns)
    header.push_back(Cell::Text(column));
  table.header.push_back(std::move(header));
  for (std::size_t u = 0; u < values.size() && u < static_cast<std::size_t>(rows.size()); ++u) {
    Row row{Cell::Text(rows[static_cast<qsizetype>(u)])};
    for (const OptionalReal& value : values[u])
      row.push_back(bounded ? Cell::Bounded(Value(value), 2) : Cell::Number(Value(value), 2));
    table.body.push_back(std::move(row));
  }
  return table;
}

} // namespace

Document ScalesAnalysisDocument(const ScalesAnalysis& a, std::vector<Figure> charts) {
  Document document;
  document.language = DocumentLanguage();
  document.title = {Plain(Words(QT_TRANSLATE_NOOP("Documents", "尺度ごとの分析")))};
  DocumentNumbering numbering;
  document.blocks.push_back(ScaleSummary(a, numbering.NextTable()));
  QStringList names;
  for (const ScaleResult& scale : a.scales)
    names << scale.scale.name;
  const QStringList items(a.itemLabels.begin(), a.itemLabels.end());
  document.blocks.push_back(CorrelationTable(numbering.NextTable(),
                                             QCoreApplication::translate("ScaleReport", "尺度得点の相関"),
                                             names, names, a.scaleCorrelations, true));
  document.blocks.push_back(CorrelationTable(
      numbering.NextTable(),
      QCoreApplication::translate("ScaleReport", "希薄化を修正した尺度得点の相関 (対角はα係数)"), names,
      names, a.correctedCorrelations, false));
  document.blocks.push_back(CorrelationTable(
      numbering.NextTable(), QCoreApplication::translate("ScaleReport", "項目と尺度得点の相関"), items, names,
      a.itemScaleCorrelations, true));
  for (const ScaleResult& scale : a.scales) {
    document.blocks.push_back(Heading{{Plain(scale.scale.name)}, 1});
    AppendItemAnalysis(document, numbering, scale.analysis);
  }
  AppendCharts(document, numbering, std::move(charts));
  return document;
}

} // namespace alphacalc
