#pragma once

#include <QByteArray>
#include <QString>

#include "documents/document.h"

// The document as an OpenDocument text (.odt, LibreOffice Writer's own format), written directly:
// the content, the styles as in docx_writer.h, the pictures (the SVG, with the PNG as the
// replacement a program that draws no SVG shows).
namespace alphacalc {

QByteArray OdtBytes(const Document& document);
// Replaces the file at path only once the new one is complete.
void WriteOdt(const Document& document, const QString& path);

} // namespace alphacalc
