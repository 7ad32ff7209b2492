#pragma once

#include <cstdint>
#include <memory>

#include <QIODevice>
#include <QString>
#include <QXmlStreamReader>

#include "worksheet/table_import.h"

struct zip;

// What the readers of the two spreadsheet formats share: the zip archive, its entries as streams,
// the errors, the walk through an element, and the texts of dates and times.
namespace alphacalc {

class SpreadsheetPackage {
 public:
  explicit SpreadsheetPackage(const QString& path);
  ~SpreadsheetPackage();
  SpreadsheetPackage(const SpreadsheetPackage&) = delete;
  SpreadsheetPackage& operator=(const SpreadsheetPackage&) = delete;

  const QString& Path() const { return m_path; }
  bool Has(const QString& entry) const;
  // The size the archive states for the entry's content (inflated); 0 when it states none.
  std::uint64_t StatedSize(const QString& entry) const;
  // The entry's content, inflated as it is read; an archive without it is an error.
  std::unique_ptr<QIODevice> Open(const QString& entry);
  // Ends the reading of an entry: a damaged entry (bad checksum, truncated) is an error, as is
  // XML that the reader found broken.
  void Close(QIODevice& device, const QXmlStreamReader& xml, const QString& entry);

  [[noreturn]] void Fail(const QString& what) const;

 private:
  QString m_path;
  struct zip* m_zip = nullptr;
};

// Reads on to the end of the element being read, passing each token below it but the end tags to
// visit(token). At an element's start, visit returns true to go on inside the element, or false
// once it has read or skipped the element to its end; at any other token, what it returns counts
// for nothing.
template <typename Visit> void ReadElement(QXmlStreamReader& xml, Visit visit) {
  int depth = 1;
  while (depth > 0 && !xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement)
      --depth;
    else if (visit(token) && token == QXmlStreamReader::StartElement)
      ++depth;
  }
}

// Calendar dates and times of day as ISO 8601 texts.
QString IsoDate(long long days);    // days since 1970-01-01
QString IsoTime(long long seconds); // seconds since midnight, below 86400

} // namespace alphacalc
