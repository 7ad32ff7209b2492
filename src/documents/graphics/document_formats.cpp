/*
 * Maps a file name's ending to a format and sends the document to the writer for that format.
 * WriteDocument takes its bytes from DocumentBytes, so the whole result exists in memory before
 * WriteFileWhenComplete is called with the path.
 */
#include "documents/graphics/document_formats.h"

#include "documents/document_file.h"
#include "documents/docx_writer.h"
#include "documents/graphics/pdf_writer.h"
#include "documents/html_writer.h"
#include "documents/odt_writer.h"

namespace alphacalc {

// Only the end of the path counts: "a.pdf.docx" gives Docx and "a.docx.bak" gives nothing.
std::optional<DocumentFormat> DocumentFormatOf(const QString& path) {
  if (path.endsWith(u".docx", Qt::CaseInsensitive)) return DocumentFormat::Docx;
  if (path.endsWith(u".odt", Qt::CaseInsensitive)) return DocumentFormat::Odt;
  if (path.endsWith(u".html", Qt::CaseInsensitive) || path.endsWith(u".htm", Qt::CaseInsensitive))
    return DocumentFormat::Html;
  if (path.endsWith(u".pdf", Qt::CaseInsensitive)) return DocumentFormat::Pdf;
  return std::nullopt;
}

QByteArray DocumentBytes(const Document& document, DocumentFormat format) {
  switch (format) {
  case DocumentFormat::Docx:
    return DocxBytes(document);
  case DocumentFormat::Odt:
    return OdtBytes(document);
  case DocumentFormat::Html:
    return HtmlBytes(document);
  case DocumentFormat::Pdf:
    return PdfBytes(document);
  }
  // Reached only by a value outside the enumeration, which yields empty bytes.
  return {};
}

void WriteDocument(const Document& document, const QString& path, DocumentFormat format) {
  WriteFileWhenComplete(path, DocumentBytes(document, format));
}

} // namespace alphacalc
