#include "documents/graphics/document_formats.h"

#include "documents/docx_writer.h"
#include "documents/graphics/pdf_writer.h"
#include "documents/html_writer.h"
#include "documents/odt_writer.h"

namespace alphacalc {

std::optional<DocumentFormat> DocumentFormatOf(const QString& path) {
  if (path.endsWith(u".docx", Qt::CaseInsensitive)) return DocumentFormat::Docx;
  if (path.endsWith(u".odt", Qt::CaseInsensitive)) return DocumentFormat::Odt;
  if (path.endsWith(u".html", Qt::CaseInsensitive) || path.endsWith(u".htm", Qt::CaseInsensitive))
    return DocumentFormat::Html;
  if (path.endsWith(u".pdf", Qt::CaseInsensitive)) return DocumentFormat::Pdf;
  return std::nullopt;
}

void WriteDocument(const Document& document, const QString& path, DocumentFormat format) {
  switch (format) {
  case DocumentFormat::Docx:
    WriteDocx(document, path);
    return;
  case DocumentFormat::Odt:
    WriteOdt(document, path);
    return;
  case DocumentFormat::Html:
    WriteHtml(document, path);
    return;
  case DocumentFormat::Pdf:
    WritePdf(document, path);
    return;
  }
}

} // namespace alphacalc
