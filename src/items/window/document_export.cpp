/*
 * Turns an item analysis into a document and writes documents to disk. ItemWindowDocument draws
 * the chart into a figure and hands it to ItemAnalysisDocument. SaveDocumentByPrompt asks for a
 * path, builds the document through the caller's function and passes both to SaveDocumentByEnding,
 * which picks the format from the path and writes. No state is kept between calls, and failures
 * leave as exceptions.
 */
#include "items/window/document_export.h"

#include <optional>
#include <stdexcept>
#include <variant>

#include <QCoreApplication>

#include "documents/graphics/document_formats.h"
#include "items/document/item_document.h"
#include "items/window/chart_export.h"
#include "items/window/item_chart.h"
#include "platform/save_formats.h"
#include "platform/wait_cursor.h"

namespace alphacalc {

// The tables are copied, so the result stays valid after document is gone; a document without
// tables gives an empty vector.
std::vector<Table> TablesOf(const Document& document) {
  std::vector<Table> tables;
  for (const Block& block : document.blocks) {
    if (const auto* table = std::get_if<Table>(&block)) tables.push_back(*table);
  }
  return tables;
}

Document ItemWindowDocument(const ItemAnalysis& analysis, const ItemChart& chart) {
  Figure figure = ChartFigure(chart, ChartPictureSize(chart));
  figure.title = {{chart.Data().title, false, false}};
  figure.description = chart.Data().title;
  std::vector<Figure> charts;
  charts.push_back(std::move(figure));
  return ItemAnalysisDocument(analysis, std::move(charts));
}

void SaveDocumentByEnding(const Document& document, const QString& path) {
  const std::optional<DocumentFormat> format = DocumentFormatOf(path);
  // Checked before WriteDocument, so an unknown ending throws without a write being started.
  if (!format)
    throw std::runtime_error(
        QCoreApplication::translate("alphacalc::DocumentExport",
                                    "名前の末尾が .docx, .odt, .html, .pdf のいずれでもない"
                                    "ため、文書を保存できません: %1")
            .arg(path)
            .toStdString());
  WriteDocument(document, path, *format);
}

bool SaveDocumentByPrompt(TSaveDialog& prompt, const QString& title, const std::function<Document()>& make) {
  const SaveFormats formats{
      {QCoreApplication::translate("alphacalc::DocumentExport", "Word 文書"), QStringLiteral(".docx"), {}},
      {QCoreApplication::translate("alphacalc::DocumentExport", "OpenDocument テキスト"),
       QStringLiteral(".odt"),
       {}},
      {QStringLiteral("HTML"), QStringLiteral(".html"), {}},
      {QStringLiteral("PDF"), QStringLiteral(".pdf"), {}},
  };
  prompt.Title = title;
  prompt.Filter = SaveFilter(formats);
  if (!prompt.Execute()) return false;
  // Declared after the prompt has returned, so the wait cursor covers only make and the write. A
  // cancelled prompt never calls make.
  WaitCursor wait;
  SaveDocumentByEnding(make(), prompt.FileName);
  return true;
}

} // namespace alphacalc
