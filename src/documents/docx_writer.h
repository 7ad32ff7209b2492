#pragma once

#include <QByteArray>
#include <QString>

#include "documents/document.h"

// The document as Word's file (Office Open XML, .docx): the document, its styles (a serif face at
// 12 points, Mincho for Japanese, double-spaced text, single-spaced tables) and its pictures (the
// PNG, with the SVG beside it for the programs that draw it), zipped with libzip.
namespace alphacalc {

QByteArray DocxBytes(const Document& document);
// Replaces the file at path only once the new one is complete.
void WriteDocx(const Document& document, const QString& path);

} // namespace alphacalc
