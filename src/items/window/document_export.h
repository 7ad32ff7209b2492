#pragma once

#include <functional>

#include <QString>

#include "documents/document.h"
#include "platform/dialogs.h"

// "文書に保存...": an analysis as a document for a paper, in the format its name's ending names.
namespace alphacalc {

// Writes document to path as .docx, .odt, .html (or .htm) or .pdf by the name's ending (in any
// case), replacing an existing file only once the new one is complete. Another ending is refused
// with a message that names the endings; a failed write raises InputOutputError.
void SaveDocumentByEnding(const Document& document, const QString& path);

// The prompt titled title (Word, Writer, HTML, PDF), then the document that make builds written
// by SaveDocumentByEnding under the wait cursor. False when the prompt was cancelled.
bool SaveDocumentByPrompt(TSaveDialog& prompt, const QString& title, const std::function<Document()>& make);

} // namespace alphacalc
