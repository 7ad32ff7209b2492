#pragma once

#include <QByteArray>
#include <QString>

#include "documents/document.h"

// The document as PDF (QPdfWriter), laid out here as the word processors' files are: A4 or Letter
// with one inch margins, a serif face at 12 points with IPA Mincho for Japanese, both embedded;
// text double-spaced, tables single-spaced with their headings again on each page they run onto,
// numbers on their decimal points, figures drawn from their SVG as vectors (the PNG where there is
// no SVG). Needs a QGuiApplication (the fonts).
namespace alphacalc {

QByteArray PdfBytes(const Document& document);
// Replaces the file at path only once the new one is complete.
void WritePdf(const Document& document, const QString& path);

} // namespace alphacalc
