#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "documents/document.h"
#include "items/item_analysis.h"
#include "platform/dialogs.h"

// "文書に保存...": an analysis as a document for a paper, in the format its name's ending names; and
// the tables a window's copy puts on the clipboard as HTML.
namespace alphacalc {

class ItemChart;

// The tables of document, in its order.
std::vector<Table> TablesOf(const Document& document);

// The document of the analysis (ItemAnalysisDocument, in the language in effect) with the chart as
// a figure, drawn as the window shows it (ChartPictureSize), its title the chart's.
Document ItemWindowDocument(const ItemAnalysis& analysis, const ItemChart& chart);

// Writes document to path as .docx, .odt, .html (or .htm) or .pdf by the name's ending (in any
// case), replacing an existing file only once the new one is complete. Another ending is refused
// with a message that names the endings; a failed write raises InputOutputError.
void SaveDocumentByEnding(const Document& document, const QString& path);

// The prompt titled title (Word, Writer, HTML, PDF), then the document that make builds written
// by SaveDocumentByEnding under the wait cursor. False when the prompt was cancelled.
bool SaveDocumentByPrompt(TSaveDialog& prompt, const QString& title, const std::function<Document()>& make);

} // namespace alphacalc
