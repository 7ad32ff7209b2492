// The OpenDocument spreadsheet: content.xml holds every sheet (table:table) in order, each a
// sequence of rows and cells that repeat themselves (number-rows-repeated,
// number-columns-repeated); a cell's office:value-type and value attributes hold its value, its
// paragraphs (text:p) the text shown.
#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>
#include <vector>

#include "worksheet/spreadsheet_import.h"
#include "worksheet/spreadsheet_zip.h"

namespace alphacalc {

namespace {

// Empty rows and cells may run past these limits and are merely cut there; one that holds a value
// fails the import.
constexpr int kSheetColumns = 16384;
constexpr int kSheetRows = 1048576;

const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kCalcExt =
    QStringLiteral("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");

// A repeat count: at least 1, and no more than the sheet holds.
int Repeats(QStringView count) {
  if (count.isEmpty()) return 1;
  bool ok = false;
  const long long n = count.toLongLong(&ok);
  // Zero, negative and unreadable counts, those too long for a long long included, count as one,
  // so a row or cell moves the position on by at least one.
  if (!ok || n < 1) return 1;
  return n > kSheetRows ? kSheetRows : static_cast<int>(n);
}

// The text a paragraph shows: its characters, the spans' and links' within, text:s as its blanks,
// text:tab and text:line-break; notes and annotations left out.
void ParagraphText(QXmlStreamReader& xml, QString& text) {
  // The callback's answer steers ReadElement: true goes on into the element just started, false
  // means that it is dealt with. An element answered with false must therefore have been read to
  // its end.
  ReadElement(xml, [&](QXmlStreamReader::TokenType token) {
    if (token == QXmlStreamReader::Characters) text += xml.text();
    if (token != QXmlStreamReader::StartElement) return false;
    if (xml.namespaceUri() == kText && xml.name() == u"s") {
      // One element gives at most 1024 blanks, so a huge count in a small file cannot fill the
      // memory.
      text += QString(std::min(Repeats(xml.attributes().value(kText, QLatin1String("c"))), 1024), u' ');
    } else if (xml.namespaceUri() == kText && xml.name() == u"tab") {
      text += u'\t';
    } else if (xml.namespaceUri() == kText && xml.name() == u"line-break") {
      text += u'\n';
    } else if (xml.name() != u"annotation" && xml.name() != u"note") {
      return true;
    }
    xml.skipCurrentElement();
    return false;
  });
}

// "PT13H30M05S" (a time of day, or a duration below a day) as "13:30:05"; other texts as they are.
QString TimeText(QStringView value) {
  if (!value.startsWith(u"PT")) return value.toString();
  // "PT13H30M05S" adds 13 * 3600, 30 * 60 and 5, which makes 48605 seconds.
  long long seconds = 0;
  long long number = 0;
  for (qsizetype i = 2; i < value.size(); ++i) {
    const char16_t c = value[i].unicode();
    if (c >= u'0' && c <= u'9') {
      // Further digits are dropped once number has nine, which keeps the products below far from
      // overflowing.
      if (number < 100000000) number = number * 10 + (c - u'0');
    } else if (c == u'H') {
      seconds += number * 3600;
      number = 0;
    } else if (c == u'M') {
      seconds += number * 60;
      number = 0;
    } else if (c == u'S' || c == u'.') {
      seconds += number;
      number = 0;
      if (c == u'.') {
        // The fraction is skipped up to the S, which the next round meets with number at 0 and so
        // adds nothing.
        while (i + 1 < value.size() && value[i + 1] != u'S')
          ++i;
      }
    } else {
      // A unit other than H, M or S, such as days, gives up the conversion and keeps the whole
      // text.
      return value.toString();
    }
  }
  return IsoTime(seconds % 86400);
}

// Reads content.xml from its start for each request. Import gathers the chosen sheet in m_table
// and hands it to the worksheet only at the end, so a failure while reading leaves the worksheet
// as it was.
class OdsDocument {
 public:
  explicit OdsDocument(const QString& path) : m_package(path) {}

  QStringList SheetNames() {
    QStringList names;
    const QString entry = QStringLiteral("content.xml");
    auto device = m_package.Open(entry);
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.namespaceUri() == kTable && xml.name() == u"table") {
        names << xml.attributes().value(kTable, QLatin1String("name")).toString();
        xml.skipCurrentElement();
      }
    }
    // Broken XML ends the loop as well, since atEnd is true after an error; Close gets the reader
    // with that state.
    m_package.Close(*device, xml, entry);
    return names;
  }

  void Import(Worksheet& sheet, const QString& sheetName) {
    const QString entry = QStringLiteral("content.xml");
    auto device = m_package.Open(entry);
    QXmlStreamReader xml(device.get());
    bool found = false;
    while (!xml.atEnd() && !found) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.namespaceUri() == kTable && xml.name() == u"table") {
        // An empty name takes the first sheet. Of two sheets with the same name the first wins, as
        // the loop stops once one is found.
        if (sheetName.isEmpty() || xml.attributes().value(kTable, QLatin1String("name")) == sheetName) {
          found = true;
          ImportTable(xml, sheet);
        } else {
          xml.skipCurrentElement();
        }
      }
    }
    m_package.Close(*device, xml, entry);
    // Fail must not return: m_table is still null here, and Finish below would be called on it.
    if (!found) {
      if (sheetName.isEmpty()) m_package.Fail(QStringLiteral("シートがありません"));
      m_package.Fail(QStringLiteral("シート「%1」がありません").arg(sheetName));
    }
    m_table->Finish(sheet);
  }

 private:
  // The rows of the table being read, up to its end. A row's cells are gathered first, as a run
  // of repeated rows writes them again; an empty row, or an empty cell, only counts.
  void ImportTable(QXmlStreamReader& xml, const Worksheet& sheet) {
    // Rows and columns are counted from 0 here, as positions in the sheet.
    m_table = std::make_unique<ImportedTable>(sheet);
    int row = 0;
    std::vector<std::pair<int, QString>> cells;
    ReadElement(xml, [&](QXmlStreamReader::TokenType token) {
      if (token != QXmlStreamReader::StartElement) return false;
      if (xml.namespaceUri() != kTable || xml.name() != u"table-row") {
        // Row groups and header rows hold rows; columns, shapes and the like are left out.
        const bool holdsRows = xml.namespaceUri() == kTable &&
                               (xml.name() == u"table-row-group" || xml.name() == u"table-header-rows" ||
                                xml.name() == u"table-rows");
        if (!holdsRows) xml.skipCurrentElement();
        // Rows inside a group come back to this same callback, so row goes on counting across
        // groups.
        return holdsRows;
      }
      const int repeats = Repeats(xml.attributes().value(kTable, QLatin1String("number-rows-repeated")));
      cells.clear();
      ReadRow(xml, cells);
      // A run of a million empty rows, common at the end of a sheet, costs one addition.
      if (!cells.empty()) {
        if (row + static_cast<long long>(repeats) > kSheetRows)
          m_package.Fail(QStringLiteral("行が多すぎます"));
        for (int r = 0; r < repeats; ++r) {
          for (const auto& [column, text] : cells)
            m_table->Set(column, row + r, QStringView(text));
        }
      }
      // Once row stands at the limit, a later row with a value fails the check above instead of
      // overwriting the last one.
      row = static_cast<int>(std::min<long long>(row + static_cast<long long>(repeats), kSheetRows));
      return false;
    });
  }

  // The cells of a row holding a value, each with its column.
  void ReadRow(QXmlStreamReader& xml, std::vector<std::pair<int, QString>>& cells) {
    int column = 0;
    while (!xml.atEnd()) {
      const QXmlStreamReader::TokenType token = xml.readNext();
      // Each child is read to its own end below, so an end element met here is the row's.
      if (token == QXmlStreamReader::EndElement) return;
      if (token != QXmlStreamReader::StartElement) continue;
      // Cells covered by a merged one still take up columns; leaving them out would shift the
      // cells to their right.
      const bool cell = xml.namespaceUri() == kTable &&
                        (xml.name() == u"table-cell" || xml.name() == u"covered-table-cell");
      if (!cell) {
        xml.skipCurrentElement();
        continue;
      }
      // The count is read before CellText, which moves the reader on and loses the cell's
      // attributes.
      const int repeats = Repeats(xml.attributes().value(kTable, QLatin1String("number-columns-repeated")));
      const QString text = CellText(xml);
      if (!text.isEmpty()) {
        if (column + static_cast<long long>(repeats) > kSheetColumns)
          m_package.Fail(QStringLiteral("列が多すぎます"));
        for (int c = 0; c < repeats; ++c)
          cells.emplace_back(column + c, text);
      }
      column = static_cast<int>(std::min<long long>(column + static_cast<long long>(repeats), kSheetColumns));
    }
  }

  // What a cell shows, read to the cell's end.
  QString CellText(QXmlStreamReader& xml) {
    // A copy, because the reader moves on through the paragraphs while type and the values below
    // still point into these attributes.
    const QXmlStreamAttributes attributes = xml.attributes();
    const QStringView type = attributes.value(kOffice, QLatin1String("value-type"));
    const bool error = attributes.value(kCalcExt, QLatin1String("value-type")) == u"error";
    QString shown;
    bool firstParagraph = true;
    while (!xml.atEnd()) {
      const QXmlStreamReader::TokenType token = xml.readNext();
      if (token == QXmlStreamReader::EndElement) break;
      if (token != QXmlStreamReader::StartElement) continue;
      if (xml.namespaceUri() == kText && xml.name() == u"p") {
        if (!firstParagraph) shown += u'\n';
        firstParagraph = false;
        ParagraphText(xml, shown);
      } else {
        xml.skipCurrentElement();
      }
    }
    // An error cell counts as empty, but only after the loop has read it to its end, where ReadRow
    // expects the reader.
    if (error) return QString();
    if (type == u"float" || type == u"percentage" || type == u"currency") {
      const QStringView value = attributes.value(kOffice, QLatin1String("value"));
      const QByteArray digits = value.toLatin1();
      double number = 0;
      const std::from_chars_result end =
          std::from_chars(digits.data(), digits.data() + digits.size(), number);
      // The number must take up the whole attribute: "12abc", or a value beyond a double's range,
      // is kept as written.
      if (digits.isEmpty() || end.ec != std::errc() || end.ptr != digits.data() + digits.size())
        return value.toString();
      char buffer[32];
      return NumberText(number, buffer);
    }
    if (type == u"date") return attributes.value(kOffice, QLatin1String("date-value")).toString();
    if (type == u"time") return TimeText(attributes.value(kOffice, QLatin1String("time-value")));
    if (type == u"boolean") {
      const QStringView value = attributes.value(kOffice, QLatin1String("boolean-value"));
      return value == u"true" || value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    // The attribute wins over the paragraphs, even when it is empty.
    if (type == u"string" && attributes.hasAttribute(kOffice, QLatin1String("string-value")))
      return attributes.value(kOffice, QLatin1String("string-value")).toString();
    // Reached by strings without that attribute and by cells of no type or one not handled above.
    return shown;
  }

  SpreadsheetPackage m_package;
  std::unique_ptr<ImportedTable> m_table;
};

} // namespace

QStringList OdsSheetNames(const QString& path) {
  return OdsDocument(path).SheetNames();
}

void ImportOdsSheet(Worksheet& sheet, const QString& path, const QString& sheetName) {
  OdsDocument(path).Import(sheet, sheetName);
}

void ImportOdsFile(Worksheet& sheet, const QString& path, const TextSettings&) {
  // The settings are not used: an XML file states its own encoding, so the code page has no say.
  ImportOdsSheet(sheet, path, QString());
}

} // namespace alphacalc
