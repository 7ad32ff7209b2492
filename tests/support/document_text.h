#pragma once

#include <string>

#include <QDomDocument>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include "documents/zip_entries.h"
#include "platform/pdf_text.h"

// The text of a document file as its reader finds it: the body of a .docx (word/document.xml) or an
// .odt (content.xml), the page of an .html (which parses as XML), the lines of a .pdf (pdftotext).
// Needs Qt XML, libzip and poppler-utils.
namespace alphacalc::testing_documents {

inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

inline QString XmlText(const QByteArray& xml) {
  QDomDocument document;
  EXPECT_TRUE(document.setContent(xml)) << "does not parse";
  return document.documentElement().text();
}

inline QString DocumentText(const QString& path) {
  const QByteArray bytes = FileBytes(path);
  if (path.endsWith(u".docx", Qt::CaseInsensitive) || path.endsWith(u".odt", Qt::CaseInsensitive)) {
    const ZipContents zip = ReadZip(bytes);
    const std::string body =
        path.endsWith(u".docx", Qt::CaseInsensitive) ? "word/document.xml" : "content.xml";
    EXPECT_EQ(zip.entries.count(body), 1u) << path.toStdString();
    return zip.entries.count(body) ? XmlText(zip.entries.at(body)) : QString();
  }
  if (path.endsWith(u".pdf", Qt::CaseInsensitive)) {
    EXPECT_TRUE(bytes.startsWith("%PDF-")) << path.toStdString();
    return pdf_text::Lines(path).join(QLatin1Char(' '));
  }
  return XmlText(bytes);
}

} // namespace alphacalc::testing_documents
