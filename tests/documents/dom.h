#pragma once

#include <ostream>

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Failures show a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

// An XML file of a document as a DOM tree, a failure to parse it a test failure.
namespace alphacalc::testing_documents {

inline QDomDocument ParseXml(const QByteArray& xml, bool namespaces = true) {
  QDomDocument document;
  QString error;
  int line = 0, column = 0;
  EXPECT_TRUE(document.setContent(xml, namespaces, &error, &line, &column))
      << error.toStdString() << " at " << line << ":" << column;
  return document;
}

} // namespace alphacalc::testing_documents
