/*
 * Builds the document for an analysis of several scales: a summary table, three correlation
 * tables, the fitted models, then a section for each scale and last the charts.
 * ScalesAnalysisDocument appends these blocks in reading order and hands one DocumentNumbering
 * through the steps, so the order of the calls decides the table numbers. The helpers above it
 * turn results into rows of cells, and pass a missing figure on as a quiet NaN instead of dropping
 * its cell, which keeps the columns aligned.
 */
#include "scales/document/scale_document.h"

#include <limits>
#include <utility>

#include <QCoreApplication>

#include "items/document/item_document.h"
#include "items/figures.h"
#include "scales/scale_model_report.h"

namespace alphacalc {

namespace {

// Looks the text up at run time in the "Documents" context. Callers wrap their literals in
// QT_TRANSLATE_NOOP with that same context, because Qt's extraction tool cannot see a literal that
// reaches translate() through a variable.
QString Words(const char* text) {
  return QCoreApplication::translate("Documents", text);
}

// An absent value becomes NaN, so a result of this function has to be tested with isnan, never by
// comparison.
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
  // The first scale's analysis supplies the captions for the whole column. With no scales the
  // pointer is null, the catalogue's own captions are used and the table has a header but no body.
  const ItemAnalysis* first = a.scales.empty() ? nullptr : &a.scales.front().analysis;
  for (const ScaleFigureEntry& entry : ScaleFigureCatalogue())
    header.push_back(
        Cell::Text(first ? ScaleFigureCaption(entry, *first, QLatin1Char('.')) : Caption(entry.caption)));
  // Beside alpha, the scales' table of every output shows omega.
  const CoefficientEntry& omega = FindCoefficient("omega");
  header.push_back(Cell::Text(Caption(omega.caption)));
  table.header.push_back(std::move(header));
  // Cells are matched to captions by position alone: header and rows walk the same catalogue in
  // the same order and both end with omega. A column added to one must be added to the other.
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
  // Stops at the shorter of the two lists: 5 names with 3 rows of values give 3 rows, and empty
  // values leave only the header. The width of a row is not checked against columns, so each inner
  // row needs one value per column.
  for (std::size_t u = 0; u < values.size() && u < static_cast<std::size_t>(rows.size()); ++u) {
    Row row{Cell::Text(rows[static_cast<qsizetype>(u)])};
    for (const OptionalReal& value : values[u])
      row.push_back(bounded ? Cell::Bounded(Value(value), 2) : Cell::Number(Value(value), 2));
    table.body.push_back(std::move(row));
  }
  return table;
}

// A model's figure as a cell: a count whole, χ² to two decimals, the other fit indices (bounded by
// 1) to three and the omegas to two, without the zero before the point.
Cell ModelFigureCell(const ModelFigure& figure, bool fit) {
  const double value = figure.value ? *figure.value : std::numeric_limits<double>::quiet_NaN();
  // Tested first, so that a count among the fit indices is also shown whole.
  if (figure.count) return Cell::Number(value, 0);
  if (fit && QLatin1String(figure.id) == QLatin1String("chisq")) return Cell::Number(value, 2);
  return Cell::Bounded(value, fit ? 3 : 2);
}

// Each fitted model over the scales (ScaleModelTables): its figures and its fit a row each, the
// scales' and the items' figures a table each, its description and notes in the notes.
void AppendScaleModels(Document& document, DocumentNumbering& numbering, const ScalesAnalysis& a) {
  QStringList scaleNames;
  for (const ScaleResult& scale : a.scales)
    scaleNames << scale.scale.name;
  const QStringList itemNames(a.itemLabels.begin(), a.itemLabels.end());
  for (const ModelTables& model : ScaleModelTables(a)) {
    document.blocks.push_back(Heading{{Plain(model.name)}, 1});
    Table figures;
    figures.number = numbering.NextTable();
    figures.title = {Plain(model.name)};
    figures.header.push_back({Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "統計量"))),
                              Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "値")))});
    figures.body.push_back({Cell::Text(Words(QT_TRANSLATE_NOOP("Documents", "観測数"))),
                            Cell::Number(static_cast<double>(model.observations), 0)});
    if (model.defined) {
      for (const ModelFigure& figure : model.figures)
        figures.body.push_back({Cell::Text(figure.caption), ModelFigureCell(figure, false)});
    }
    // Added for an undefined model too, unlike the figures above.
    for (const ModelFigure& figure : model.fit)
      figures.body.push_back({Cell::Text(figure.caption), ModelFigureCell(figure, true)});
    QStringList said{model.description};
    said << model.notes;
    QString words;
    // The full stop is part of the translatable pattern, so a language can use its own mark and a
    // space after it; trimmed() below removes the space left after the last sentence.
    for (const QString& line : said)
      words += Words(QT_TRANSLATE_NOOP("Documents", "%1。")).arg(line);
    Runs note{{Words(QT_TRANSLATE_NOOP("Documents", "注.")), true, false},
              Plain(QStringLiteral(" ")),
              Plain(words.trimmed())};
    figures.notes.push_back({note});
    document.blocks.push_back(std::move(figures));
    // An undefined model ends here, with its first table and the notes already in the document.
    if (!model.defined) continue;
    // Pointers avoid copying the lists; the names outlive the loop and the columns live as long as
    // model.
    const std::pair<const QStringList*, const std::vector<ModelColumn>*> parts[] = {
        {&scaleNames, &model.scales}, {&itemNames, &model.items}};
    for (const auto& [names, columns] : parts) {
      // Checked before NextTable(), so a table left out uses up no number.
      if (columns->empty()) continue;
      Table table;
      table.number = numbering.NextTable();
      table.title = {Plain(model.name)};
      Row header{Cell::Empty()};
      for (const ModelColumn& column : *columns)
        header.push_back(Cell::Text(column.caption));
      table.header.push_back(std::move(header));
      for (qsizetype r = 0; r < names->size(); ++r) {
        Row row{Cell::Text((*names)[r])};
        for (const ModelColumn& column : *columns) {
          const std::size_t u = static_cast<std::size_t>(r);
          // The names set the number of rows. A column with 3 values against 4 names gets NaN in
          // the last row, and values beyond the names are ignored.
          const std::optional<double> value = u < column.values.size() ? column.values[u] : std::nullopt;
          row.push_back(Cell::Number(value ? *value : std::numeric_limits<double>::quiet_NaN(), 2));
        }
        table.body.push_back(std::move(row));
      }
      document.blocks.push_back(std::move(table));
    }
  }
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
  // The titles of the correlation tables are looked up in the "ScaleReport" context, which Words()
  // does not search.
  document.blocks.push_back(CorrelationTable(numbering.NextTable(),
                                             QCoreApplication::translate("ScaleReport", "尺度得点の相関"),
                                             names, names, a.scaleCorrelations, true));
  // With alphas of .50 and .60, a correlation of .60 is corrected to .60 / sqrt(.30), about 1.10,
  // hence false for bounded.
  document.blocks.push_back(CorrelationTable(
      numbering.NextTable(),
      QCoreApplication::translate("ScaleReport", "希薄化を修正した尺度得点の相関 (対角はα係数)"), names,
      names, a.correctedCorrelations, false));
  // Not square: the outer index of the values is the item, the inner one the scale.
  document.blocks.push_back(CorrelationTable(
      numbering.NextTable(), QCoreApplication::translate("ScaleReport", "項目と尺度得点の相関"), items, names,
      a.itemScaleCorrelations, true));
  AppendScaleModels(document, numbering, a);
  for (const ScaleResult& scale : a.scales) {
    document.blocks.push_back(Heading{{Plain(scale.scale.name)}, 1});
    AppendItemAnalysis(document, numbering, scale.analysis);
  }
  AppendCharts(document, numbering, std::move(charts));
  return document;
}

} // namespace alphacalc
