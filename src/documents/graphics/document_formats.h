#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "documents/document.h"

// The formats a document is saved in, chosen by the name's ending, for the windows' save prompt
// and the command line alike.
namespace alphacalc {

enum class DocumentFormat { Docx, Odt, Html, Pdf };

// The format a file name's ending names (".docx", ".odt", ".html" or ".htm", ".pdf", in any
// case), if any.
std::optional<DocumentFormat> DocumentFormatOf(const QString& path);

// The document's bytes in format. The PDF needs a QGuiApplication.
QByteArray DocumentBytes(const Document& document, DocumentFormat format);

// Writes the document to path in format, replacing an existing file only once the new one is
// complete. The PDF needs a QGuiApplication.
void WriteDocument(const Document& document, const QString& path, DocumentFormat format);

} // namespace alphacalc
