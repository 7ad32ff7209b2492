// The Excel workbook: xl/workbook.xml names the sheets and the date system, its relationships
// lead to each sheet's XML, the shared strings and the styles; a cell's style leads to its number
// format, which tells a date from a number.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <QByteArrayView>
#include <QHash>
#include <QStringDecoder>

#include "worksheet/spreadsheet_import.h"
#include "worksheet/spreadsheet_zip.h"

namespace alphacalc {

namespace {

constexpr int kSheetColumns = 16384;
constexpr int kSheetRows = 1048576;

enum class Shown : char { Number, Date, Time, DateTime };

// What a number format shows, from its code: the first section, without quoted text, escaped
// characters, colours and locales in brackets, and AM/PM; y, d or the era g make a date, h or s a
// time, and m alone a month.
Shown ShownByCode(const QString& code) {
  QString plain;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == u';') break;
    if (c == u'"') {
      i = code.indexOf(u'"', i + 1);
      if (i < 0) break;
    } else if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;
    } else if (c == u'[') {
      const qsizetype end = code.indexOf(u']', i + 1);
      if (end < 0) break;
      // [h], [mm], [ss]: elapsed time.
      const QString inside = code.mid(i + 1, end - i - 1).toLower();
      if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() &&
          (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
        plain += inside;
      i = end;
    } else {
      plain += c.toLower();
    }
  }
  plain.replace(QLatin1String("general"), QString()).replace(QLatin1String("am/pm"), QString());
  plain.replace(QLatin1String("a/p"), QString());
  const bool date = plain.contains(u'y') || plain.contains(u'd') || plain.contains(u'g');
  const bool time = plain.contains(u'h') || plain.contains(u's');
  if (date && time) return Shown::DateTime;
  if (time) return Shown::Time;
  if (date || plain.contains(u'm')) return Shown::Date;
  return Shown::Number;
}

// The built-in formats that show dates and times (those of ids 27 to 36 and 50 to 58 are the
// Japanese eras and 年月日 forms of a Japanese Excel).
Shown ShownById(int id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58))
    return Shown::Date;
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47)) return Shown::Time;
  if (id == 22) return Shown::DateTime;
  return Shown::Number;
}

// The text of a date serial in the workbook's date system, or the empty text for a serial no
// date is shown for (before the system's start, after 9999).
QString DateText(double serial, bool date1904, Shown shown) {
  if (!(serial >= 0.0 && serial < 2958466.0)) return QString();
  double whole = std::floor(serial);
  long long seconds = std::llround((serial - whole) * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    whole += 1.0;
  }
  auto days = static_cast<long long>(whole);
  QString dateText;
  if (date1904) {
    dateText = IsoDate(days - 24107); // 1904-01-01
  } else if (days == 60) {
    // The day the 1900 system counts that the calendar has not.
    dateText = QStringLiteral("1900-02-29");
  } else {
    dateText = IsoDate(days - (days < 60 ? 25568 : 25569)); // 1899-12-31, 1899-12-30
  }
  switch (shown) {
  case Shown::Date:
    return dateText;
  case Shown::Time:
    return IsoTime(seconds);
  case Shown::DateTime:
    return dateText + u'T' + IsoTime(seconds);
  case Shown::Number:
    break;
  }
  return QString();
}

// The texts of the t elements below the element being read, up to its end, Excel's phonetic
// guides (rPh) left out.
QString RunText(QXmlStreamReader& xml) {
  QString text;
  ReadElement(xml, [&](QXmlStreamReader::TokenType token) {
    if (token != QXmlStreamReader::StartElement) return false;
    if (xml.name() == u"t") {
      text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    } else if (xml.name() == u"rPh") {
      xml.skipCurrentElement();
    } else {
      return true;
    }
    return false;
  });
  return text;
}

// An attribute by its local name, whatever its namespace prefix.
QStringView Attribute(const QXmlStreamAttributes& attributes, QStringView name) {
  for (const QXmlStreamAttribute& attribute : attributes) {
    if (attribute.name() == name) return attribute.value();
  }
  return {};
}

struct SheetEntry {
  QString name;
  QString part;
};

class Workbook {
 public:
  explicit Workbook(const QString& path) : m_package(path) {
    ReadRelationships();
    ReadWorkbook();
  }

  const std::vector<SheetEntry>& Sheets() const { return m_sheets; }

  void Import(Worksheet& sheet, const QString& sheetName) {
    const SheetEntry* entry = nullptr;
    for (const SheetEntry& candidate : m_sheets) {
      if (sheetName.isEmpty() || candidate.name == sheetName) {
        entry = &candidate;
        break;
      }
    }
    if (entry == nullptr) {
      if (m_sheets.empty()) m_package.Fail(QStringLiteral("シートがありません"));
      m_package.Fail(QStringLiteral("シート「%1」がありません").arg(sheetName));
    }
    ReadStyles();
    ReadSharedStrings();
    ReadSheet(sheet, entry->part);
  }

 private:
  // A target of xl/_rels/workbook.xml.rels as the name of its entry.
  static QString PartName(QStringView target) {
    if (target.startsWith(u'/')) return target.mid(1).toString();
    QString part = QStringLiteral("xl/") + target.toString();
    while (part.contains(QLatin1String("/../"))) {
      const qsizetype up = part.indexOf(QLatin1String("/../"));
      const qsizetype parent = part.lastIndexOf(u'/', up - 1);
      part.remove(parent + 1, up + 4 - parent - 1);
    }
    return part;
  }

  void ReadRelationships() {
    const QString entry = QStringLiteral("xl/_rels/workbook.xml.rels");
    auto device = m_package.Open(entry);
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship") {
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString part = PartName(attributes.value(QLatin1String("Target")));
        const QStringView type = attributes.value(QLatin1String("Type"));
        m_relationships.insert(attributes.value(QLatin1String("Id")).toString(), part);
        if (type.endsWith(u"/sharedStrings")) m_sharedStringsPart = part;
        if (type.endsWith(u"/styles")) m_stylesPart = part;
      }
    }
    m_package.Close(*device, xml, entry);
  }

  void ReadWorkbook() {
    const QString entry = QStringLiteral("xl/workbook.xml");
    auto device = m_package.Open(entry);
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == u"workbookPr") {
        const QStringView flag = xml.attributes().value(QLatin1String("date1904"));
        m_date1904 = flag == u"1" || flag == u"true";
      } else if (xml.name() == u"sheet") {
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString id = Attribute(attributes, u"id").toString();
        const auto part = m_relationships.constFind(id);
        if (part == m_relationships.cend())
          m_package.Fail(QStringLiteral("シート「%1」の XML が見つかりません")
                             .arg(attributes.value(QLatin1String("name"))));
        m_sheets.push_back({attributes.value(QLatin1String("name")).toString(), *part});
      }
    }
    m_package.Close(*device, xml, entry);
  }

  void ReadStyles() {
    if (m_stylesPart.isEmpty() || !m_package.Has(m_stylesPart)) return;
    auto device = m_package.Open(m_stylesPart);
    QXmlStreamReader xml(device.get());
    QHash<int, Shown> custom;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
      const QXmlStreamReader::TokenType token = xml.readNext();
      if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") inCellXfs = false;
      if (token != QXmlStreamReader::StartElement) continue;
      if (xml.name() == u"numFmt") {
        const QXmlStreamAttributes attributes = xml.attributes();
        custom.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                      ShownByCode(attributes.value(QLatin1String("formatCode")).toString()));
      } else if (xml.name() == u"cellXfs") {
        inCellXfs = true;
      } else if (inCellXfs && xml.name() == u"xf") {
        const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
        m_styles.push_back(custom.value(id, ShownById(id)));
      }
    }
    m_package.Close(*device, xml, m_stylesPart);
  }

  void ReadSharedStrings() {
    if (m_sharedStringsPart.isEmpty() || !m_package.Has(m_sharedStringsPart)) return;
    auto device = m_package.Open(m_sharedStringsPart);
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") {
        m_sharedText += RunText(xml).toUtf8().toStdString();
        m_sharedEnds.push_back(m_sharedText.size());
      }
    }
    m_package.Close(*device, xml, m_sharedStringsPart);
    m_sharedText.shrink_to_fit();
    m_sharedEnds.shrink_to_fit();
  }

  // Shared string index as the cell's text.
  void SetSharedString(ImportedTable& table, int column, int row, std::size_t index) {
    const std::size_t start = index == 0 ? 0 : m_sharedEnds[index - 1];
    const std::size_t length = m_sharedEnds[index] - start;
    const char* text = m_sharedText.data() + start;
    if (std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      table.Set(column, row, QLatin1StringView(text, static_cast<qsizetype>(length)));
      return;
    }
    // Decoded into a text kept from cell to cell, so that a cell allocates nothing of its own.
    if (m_decoded.size() < static_cast<qsizetype>(length)) m_decoded.resize(static_cast<qsizetype>(length));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QChar* end =
        utf8.appendToBuffer(m_decoded.data(), QByteArrayView(text, static_cast<qsizetype>(length)));
    table.Set(column, row, QStringView(m_decoded.constData(), end - m_decoded.constData()));
  }

  // A cell reference's column ("AB12" -> 27), or -1 for one without letters.
  static int ColumnOf(QStringView reference) {
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && i < 4; ++i) {
      const char16_t c = reference[i].unicode();
      if (c < u'A' || c > u'Z') break;
      column = column * 26 + (c - u'A' + 1);
    }
    return i == 0 ? -1 : column - 1;
  }

  // Room for the sheet's stated extent (its dimension, "A1:T1001"), backed by the size of the
  // sheet's XML; a dimension that is no range is left aside.
  static void Reserve(ImportedTable& table, QStringView range, std::uint64_t xmlSize) {
    const QStringView last = range.mid(range.indexOf(u':') + 1);
    const int column = ColumnOf(last);
    qsizetype digits = 0;
    while (digits < last.size() && last[digits].isLetter())
      ++digits;
    bool ok = false;
    const int rows = last.mid(digits).toInt(&ok);
    if (column < 0 || column >= kSheetColumns || !ok || rows < 1 || rows > kSheetRows) return;
    table.Reserve(column + 1, rows, xmlSize);
  }

  void ReadSheet(Worksheet& sheet, const QString& part) {
    ImportedTable table(sheet);
    auto device = m_package.Open(part);
    QXmlStreamReader xml(device.get());
    int row = -1;
    int column = -1;
    QString value;
    QString inlineText;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == u"dimension" && row < 0) {
        Reserve(table, xml.attributes().value(QLatin1String("ref")), m_package.StatedSize(part));
      } else if (xml.name() == u"row") {
        const QStringView r = xml.attributes().value(QLatin1String("r"));
        row = r.isEmpty() ? row + 1 : r.toInt() - 1;
        if (row < 0 || row >= kSheetRows)
          m_package.Fail(QStringLiteral("行番号 %1 が正しくありません").arg(r));
        column = -1;
      } else if (xml.name() == u"c") {
        if (row < 0) row = 0;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView reference = attributes.value(QLatin1String("r"));
        const int at = ColumnOf(reference);
        column = at >= 0 ? at : column + 1;
        if (column >= kSheetColumns)
          m_package.Fail(QStringLiteral("セル %1 の列が正しくありません").arg(reference));
        // A cell the sheet lists is in the table even when it holds nothing (an empty cell that
        // keeps a workbook's rows and columns, an error value).
        table.Extend(column + 1, row + 1);
        const QStringView type = attributes.value(QLatin1String("t"));
        const int style = attributes.value(QLatin1String("s")).toInt();
        value.clear();
        inlineText.clear();
        bool hasValue = false;
        while (!xml.atEnd()) {
          const QXmlStreamReader::TokenType token = xml.readNext();
          if (token == QXmlStreamReader::EndElement && xml.name() == u"c") break;
          if (token != QXmlStreamReader::StartElement) continue;
          if (xml.name() == u"v") {
            value = xml.readElementText(QXmlStreamReader::SkipChildElements);
            hasValue = true;
          } else if (xml.name() == u"is") {
            inlineText = RunText(xml);
          } else {
            xml.skipCurrentElement();
          }
        }
        if (type == u"inlineStr") {
          table.Set(column, row, QStringView(inlineText));
        } else if (!hasValue || type == u"e") {
          // No value, or an error value such as #N/A.
        } else if (type == u"s") {
          bool ok = false;
          const qsizetype index = value.toLongLong(&ok);
          if (!ok || index < 0 || index >= static_cast<qsizetype>(m_sharedEnds.size()))
            m_package.Fail(QStringLiteral("共有文字列 %1 がありません").arg(value));
          SetSharedString(table, column, row, static_cast<std::size_t>(index));
        } else if (type == u"b") {
          table.Set(column, row, value == u"1" ? QLatin1StringView("TRUE") : QLatin1StringView("FALSE"));
        } else if (type == u"str" || type == u"d") {
          table.Set(column, row, QStringView(value));
        } else {
          SetNumber(table, column, row, value, style);
        }
      }
    }
    m_package.Close(*device, xml, part);
    table.Finish(sheet);
  }

  // A number cell: its value's shortest text, or the date or time its format shows.
  void SetNumber(ImportedTable& table, int column, int row, const QString& value, int style) {
    char digits[64];
    const qsizetype length = value.size();
    double number = 0;
    bool parsed = length > 0 && length < static_cast<qsizetype>(sizeof digits);
    if (parsed) {
      for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = value[i].unicode();
        if (c >= 0x80) parsed = false;
        digits[i] = static_cast<char>(c);
      }
      const std::from_chars_result end = std::from_chars(digits, digits + length, number);
      parsed = parsed && end.ec == std::errc() && end.ptr == digits + length;
    }
    if (!parsed) {
      table.Set(column, row, QStringView(value));
      return;
    }
    const Shown shown = style >= 0 && static_cast<std::size_t>(style) < m_styles.size()
                            ? m_styles[static_cast<std::size_t>(style)]
                            : Shown::Number;
    if (shown != Shown::Number) {
      const QString date = DateText(number, m_date1904, shown);
      if (!date.isEmpty()) {
        table.Set(column, row, QStringView(date));
        return;
      }
    }
    table.SetNumber(column, row, number);
  }

  SpreadsheetPackage m_package;
  QHash<QString, QString> m_relationships;
  QString m_sharedStringsPart;
  QString m_stylesPart;
  bool m_date1904 = false;
  std::vector<SheetEntry> m_sheets;
  std::vector<Shown> m_styles;
  // The shared strings, in UTF-8 one after the other, and where each ends: held in about the room
  // the file gives them, not as a string object each.
  std::string m_sharedText;
  std::vector<std::size_t> m_sharedEnds;
  QString m_decoded;
};

} // namespace

QStringList XlsxSheetNames(const QString& path) {
  QStringList names;
  const Workbook workbook(path);
  for (const SheetEntry& entry : workbook.Sheets())
    names << entry.name;
  return names;
}

void ImportXlsxSheet(Worksheet& sheet, const QString& path, const QString& sheetName) {
  Workbook(path).Import(sheet, sheetName);
}

void ImportXlsxFile(Worksheet& sheet, const QString& path, const TextSettings&) {
  ImportXlsxSheet(sheet, path, QString());
}

} // namespace alphacalc
