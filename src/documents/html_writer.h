#pragma once

#include <QByteArray>
#include <QString>

#include "documents/document.h"

// The document as one HTML page in UTF-8, its pictures inside it (SVG where given, else PNG), and
// a table alone as the HTML a word processor takes from the clipboard. The tables carry their
// layout in their own style attributes, so that a paste keeps the rules and the alignment. The page
// is well-formed XML as well (empty elements closed with "/>"), which XML tools read as it is.
namespace alphacalc {

QByteArray HtmlBytes(const Document& document);
// Replaces the file at path only once the new one is complete.
void WriteHtml(const Document& document, const QString& path);

// A table with its number, title and notes, as an HTML fragment.
QString TableHtml(const Table& table);

} // namespace alphacalc
