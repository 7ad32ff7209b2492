// The OpenDocument spreadsheet: content.xml holds every sheet (table:table) in order, each a
// sequence of rows and cells that repeat themselves (number-rows-repeated,
// number-columns-repeated); a cell's office:value-type and value attributes hold its value, its
// paragraphs (text:p) the text shown.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>

#include "datafiles/spreadsheet_import.h"
#include "datafiles/spreadsheet_zip.h"

namespace alphacalc {

namespace {

constexpr int kSheetColumns = 16384;
constexpr int kSheetRows = 1048576;

// Names as the XML part gives them: the namespace's URI, \1, the local name.
#define ODS_TABLE "urn:oasis:names:tc:opendocument:xmlns:table:1.0\1"
#define ODS_OFFICE "urn:oasis:names:tc:opendocument:xmlns:office:1.0\1"
#define ODS_TEXT "urn:oasis:names:tc:opendocument:xmlns:text:1.0\1"
#define ODS_CALCEXT "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\1"

bool Is(const char* name, const char* expected) {
  return std::strcmp(name, expected) == 0;
}

// A repeat count: at least 1, and no more than the sheet holds.
int Repeats(std::string_view count) {
  if (count.empty()) return 1;
  bool ok = false;
  const long long n = ToLongLong(count, &ok);
  if (!ok || n < 1) return 1;
  return n > kSheetRows ? kSheetRows : static_cast<int>(n);
}

// "PT13H30M05S" (a time of day, or a duration below a day) as "13:30:05"; other texts as they are.
void AppendTimeText(std::string& text, std::string_view value) {
  if (!value.starts_with("PT")) {
    text += value;
    return;
  }
  long long seconds = 0;
  long long number = 0;
  for (std::size_t i = 2; i < value.size(); ++i) {
    const char c = value[i];
    if (c >= '0' && c <= '9') {
      if (number < 100000000) number = number * 10 + (c - '0');
    } else if (c == 'H') {
      seconds += number * 3600;
      number = 0;
    } else if (c == 'M') {
      seconds += number * 60;
      number = 0;
    } else if (c == 'S' || c == '.') {
      seconds += number;
      number = 0;
      if (c == '.') {
        while (i + 1 < value.size() && value[i + 1] != 'S')
          ++i;
      }
    } else {
      text += value;
      return;
    }
  }
  AppendIsoTime(text, seconds % 86400);
}

// Every table of the document (table:table, those inside another left aside), in order, to
// table(attributes), which returns true to read the table's rows and false to leave it aside.
// Within the table read: the rows (table:table-row, also within row groups and header rows); a
// row's cells (table:table-cell, table:covered-table-cell), each cell's value from its
// attributes or its paragraphs (text:p), gathered with the blanks (text:s), tabs and line breaks
// they show, spans and links within, notes and annotations left out. A row's cells are gathered
// first, as a run of repeated rows writes them again; an empty row, or an empty cell, only
// counts. Once the table read ends, so does the reading of the document.
class ContentReader {
 public:
  // The table to read: the name's or, for the empty name, the first, with the import's threads.
  ContentReader(SpreadsheetPackage& package, XmlPart& xml, const Worksheet& sheet, const QString& sheetName,
                int threads)
      : m_package(package), m_xml(&xml), m_sheet(&sheet), m_sheetName(sheetName.toUtf8().toStdString()),
        m_anyTable(sheetName.isEmpty()), m_threads(threads) {}
  // The tables' names only.
  explicit ContentReader(SpreadsheetPackage& package, QStringList& names)
      : m_package(package), m_names(&names) {}

  std::unique_ptr<ImportedTable> TakeTable() { return std::move(m_table); }

  void Start(const char* name, const char** attributes) {
    if (m_skipped.Start()) return;
    switch (m_within) {
    case Within::Document:
      if (Is(name, ODS_TABLE "table")) {
        const std::string_view tableName = AttributeText(attributes, ODS_TABLE "name");
        if (m_names != nullptr) m_names->push_back(FromUtf8(tableName));
        if (m_names == nullptr && (m_anyTable || tableName == m_sheetName)) {
          m_table = std::make_unique<ImportedTable>(*m_sheet, m_threads);
          m_within = Within::Table;
        } else {
          m_skipped.Begin();
        }
      }
      return;
    case Within::Table:
      if (Is(name, ODS_TABLE "table-row")) {
        m_rowRepeats = Repeats(AttributeText(attributes, ODS_TABLE "number-rows-repeated"));
        m_cells.clear();
        m_texts.clear();
        m_column = 0;
        m_within = Within::Row;
      } else if (Is(name, ODS_TABLE "table-row-group") || Is(name, ODS_TABLE "table-header-rows") ||
                 Is(name, ODS_TABLE "table-rows")) {
        ++m_groups;
      } else {
        // Columns, shapes and the like.
        m_skipped.Begin();
      }
      return;
    case Within::Row:
      if (Is(name, ODS_TABLE "table-cell") || Is(name, ODS_TABLE "covered-table-cell")) {
        StartCell(attributes);
        m_within = Within::Cell;
      } else {
        m_skipped.Begin();
      }
      return;
    case Within::Cell:
      if (Is(name, ODS_TEXT "p")) {
        if (m_shownWanted && m_paragraphs > 0) m_texts += '\n';
        ++m_paragraphs;
        m_depth = 0;
        m_within = Within::Paragraph;
      } else {
        m_skipped.Begin();
      }
      return;
    case Within::Paragraph:
      StartInParagraph(name, attributes);
      return;
    }
  }

  void End(const char*) {
    if (m_skipped.End()) return;
    switch (m_within) {
    case Within::Document:
      return;
    case Within::Table:
      if (m_groups > 0) {
        --m_groups;
      } else {
        m_xml->Stop();
      }
      return;
    case Within::Row:
      EndRow();
      m_within = Within::Table;
      return;
    case Within::Cell:
      EndCell();
      m_within = Within::Row;
      return;
    case Within::Paragraph:
      if (m_depth > 0) {
        --m_depth;
      } else {
        m_within = Within::Cell;
      }
      return;
    }
  }

  void Text(const char* text, int length) {
    if (m_within == Within::Paragraph && !m_skipped.Passing() && m_shownWanted)
      m_texts.append(text, static_cast<std::size_t>(length));
  }

 private:
  enum class Within : char { Document, Table, Row, Cell, Paragraph };

  void StartInParagraph(const char* name, const char** attributes) {
    const bool shown = m_shownWanted;
    if (Is(name, ODS_TEXT "s")) {
      if (shown) m_texts.append(std::min(Repeats(AttributeText(attributes, ODS_TEXT "c")), 1024), ' ');
    } else if (Is(name, ODS_TEXT "tab")) {
      if (shown) m_texts += '\t';
    } else if (Is(name, ODS_TEXT "line-break")) {
      if (shown) m_texts += '\n';
    } else if (!Is(LocalName(name), "annotation") && !Is(LocalName(name), "note")) {
      ++m_depth;
      return;
    }
    m_skipped.Begin();
  }

  // A cell's text from its attributes where its type gives one, else from its paragraphs, in
  // m_texts from m_cellStart on.
  void StartCell(const char** attributes) {
    m_cellRepeats = Repeats(AttributeText(attributes, ODS_TABLE "number-columns-repeated"));
    m_cellStart = m_texts.size();
    m_paragraphs = 0;
    m_shownWanted = false;
    if (AttributeText(attributes, ODS_CALCEXT "value-type") == "error") return;
    const std::string_view type = AttributeText(attributes, ODS_OFFICE "value-type");
    if (type == "float" || type == "percentage" || type == "currency") {
      const std::string_view value = AttributeText(attributes, ODS_OFFICE "value");
      double number = 0;
      const std::from_chars_result end = std::from_chars(value.data(), value.data() + value.size(), number);
      if (value.empty() || end.ec != std::errc() || end.ptr != value.data() + value.size()) {
        m_texts += value;
      } else {
        char buffer[32];
        const QLatin1StringView text = NumberText(number, buffer);
        m_texts.append(text.data(), static_cast<std::size_t>(text.size()));
      }
    } else if (type == "date") {
      m_texts += AttributeText(attributes, ODS_OFFICE "date-value");
    } else if (type == "time") {
      AppendTimeText(m_texts, AttributeText(attributes, ODS_OFFICE "time-value"));
    } else if (type == "boolean") {
      const std::string_view value = AttributeText(attributes, ODS_OFFICE "boolean-value");
      m_texts += value == "true" || value == "1" ? "TRUE" : "FALSE";
    } else if (type == "string" && AttributeValue(attributes, ODS_OFFICE "string-value") != nullptr) {
      m_texts += AttributeText(attributes, ODS_OFFICE "string-value");
    } else {
      m_shownWanted = true;
    }
  }

  void EndCell() {
    m_shownWanted = false;
    const std::size_t size = m_texts.size() - m_cellStart;
    if (size > 0) {
      if (m_column + static_cast<long long>(m_cellRepeats) > kSheetColumns)
        m_package.Fail(QCoreApplication::translate("alphacalc::DataFiles", "列が多すぎます"));
      m_cells.push_back({m_column, m_cellRepeats, m_cellStart, size});
    }
    m_column = static_cast<int>(
        std::min<long long>(m_column + static_cast<long long>(m_cellRepeats), kSheetColumns));
  }

  void EndRow() {
    if (!m_cells.empty()) {
      if (m_row + static_cast<long long>(m_rowRepeats) > kSheetRows)
        m_package.Fail(QCoreApplication::translate("alphacalc::DataFiles", "行が多すぎます"));
      for (int r = 0; r < m_rowRepeats; ++r) {
        for (const RowCell& cell : m_cells) {
          const std::string_view text = std::string_view(m_texts).substr(cell.start, cell.size);
          for (int c = 0; c < cell.repeats; ++c)
            m_utf8.Set(*m_table, cell.column + c, m_row + r, text);
        }
      }
    }
    m_row = static_cast<int>(std::min<long long>(m_row + static_cast<long long>(m_rowRepeats), kSheetRows));
  }

  // A cell of the row holding a value: its first column, how many it fills, and its text.
  struct RowCell {
    int column;
    int repeats;
    std::size_t start;
    std::size_t size;
  };

  SpreadsheetPackage& m_package;
  XmlPart* m_xml = nullptr;
  const Worksheet* m_sheet = nullptr;
  std::string m_sheetName;
  bool m_anyTable = false;
  int m_threads = 1;
  QStringList* m_names = nullptr;
  std::unique_ptr<ImportedTable> m_table;
  Utf8Cells m_utf8;

  Within m_within = Within::Document;
  PassedOver m_skipped; // an element left aside and the elements open below it
  int m_groups = 0;     // row groups and header rows open in the table
  int m_row = 0;
  int m_rowRepeats = 1;
  std::vector<RowCell> m_cells;
  std::string m_texts; // the texts of the row's cells, one after the other
  int m_column = 0;
  int m_cellRepeats = 1;
  std::size_t m_cellStart = 0;
  bool m_shownWanted = false; // the cell shows its paragraphs
  int m_paragraphs = 0;
  int m_depth = 0; // elements open within the paragraph
};

class OdsDocument {
 public:
  explicit OdsDocument(const QString& path) : m_package(path) {}

  QStringList SheetNames() {
    QStringList names;
    XmlPart xml(m_package, QStringLiteral("content.xml"));
    ContentReader reader(m_package, names);
    xml.Read(reader);
    return names;
  }

  void Import(Worksheet& sheet, const QString& sheetName, int threads) {
    XmlPart xml(m_package, QStringLiteral("content.xml"));
    ContentReader reader(m_package, xml, sheet, sheetName, threads);
    xml.Read(reader);
    const std::unique_ptr<ImportedTable> table = reader.TakeTable();
    if (table == nullptr) {
      if (sheetName.isEmpty())
        m_package.Fail(QCoreApplication::translate("alphacalc::DataFiles", "シートがありません"));
      m_package.Fail(
          QCoreApplication::translate("alphacalc::DataFiles", "シート「%1」がありません").arg(sheetName));
    }
    table->Finish(sheet);
  }

 private:
  SpreadsheetPackage m_package;
};

} // namespace

QStringList OdsSheetNames(const QString& path) {
  return OdsDocument(path).SheetNames();
}

void ImportOdsSheet(Worksheet& sheet, const QString& path, const QString& sheetName, int threads) {
  OdsDocument(path).Import(sheet, sheetName, threads);
}

void ImportOdsFile(Worksheet& sheet, const QString& path, const TextSettings&, int threads) {
  ImportOdsSheet(sheet, path, QString(), threads);
}

} // namespace alphacalc
