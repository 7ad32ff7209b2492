// The Excel workbook: xl/workbook.xml names the sheets and the date system, its relationships
// lead to each sheet's XML, the shared strings and the styles; a cell's style leads to its number
// format, which tells a date from a number.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArrayView>
#include <QCoreApplication>
#include <QHash>

#include "datafiles/spreadsheet_import.h"
#include "datafiles/spreadsheet_segments.h"
#include "datafiles/spreadsheet_zip.h"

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

// The text of a date serial in the workbook's date system appended to text; nothing for a serial
// no date is shown for (before the system's start, after 9999).
void AppendDateText(std::string& text, double serial, bool date1904, Shown shown) {
  if (!(serial >= 0.0 && serial < 2958466.0)) return;
  double whole = std::floor(serial);
  long long seconds = std::llround((serial - whole) * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    whole += 1.0;
  }
  auto days = static_cast<long long>(whole);
  if (shown != Shown::Time) {
    if (date1904) {
      AppendIsoDate(text, days - 24107); // 1904-01-01
    } else if (days == 60) {
      // The day the 1900 system counts that the calendar has not.
      text += "1900-02-29";
    } else {
      AppendIsoDate(text, days - (days < 60 ? 25568 : 25569)); // 1899-12-31, 1899-12-30
    }
  }
  if (shown == Shown::DateTime) text += 'T';
  if (shown != Shown::Date) AppendIsoTime(text, seconds);
}

// The text of a run of rich text (si, is) as the texts of the t elements below it, Excel's
// phonetic guides (rPh) left out: the events below the run's element go here until End says the
// element itself has ended.
class RunText {
 public:
  void Begin(std::string& text) {
    m_text = &text;
    m_depth = m_inText = m_skipped = 0;
  }
  void Start(const char* name) {
    if (m_skipped > 0) {
      ++m_skipped;
    } else if (m_inText > 0) {
      ++m_inText;
    } else if (std::strcmp(LocalName(name), "t") == 0) {
      m_inText = 1;
    } else if (std::strcmp(LocalName(name), "rPh") == 0) {
      m_skipped = 1;
    } else {
      ++m_depth;
    }
  }
  // True at the end of the run's element.
  bool End() {
    int& open = m_skipped > 0 ? m_skipped : m_inText > 0 ? m_inText : m_depth;
    if (open == 0) return true;
    --open;
    return false;
  }
  void Text(const char* text, int length) {
    if (m_inText > 0 && m_skipped == 0) m_text->append(text, static_cast<std::size_t>(length));
  }

 private:
  std::string* m_text = nullptr;
  int m_depth = 0;   // elements open below the run's, outside t
  int m_inText = 0;  // t and the elements open below it
  int m_skipped = 0; // a phonetic guide and the elements open below it
};

// Handles only the start of each element, with its local name and attributes.
template <typename Visit> struct EachStart {
  Visit visit;
  void Start(const char* name, const char** attributes) { visit(LocalName(name), attributes); }
  void End(const char*) {}
  void Text(const char*, int) {}
};
template <typename Visit> EachStart(Visit) -> EachStart<Visit>;

struct RowsPiece;
class RowsSplitter;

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

  void Import(Worksheet& sheet, const QString& sheetName, int threads) {
    const SheetEntry* entry = nullptr;
    for (const SheetEntry& candidate : m_sheets) {
      if (sheetName.isEmpty() || candidate.name == sheetName) {
        entry = &candidate;
        break;
      }
    }
    if (entry == nullptr) {
      if (m_sheets.empty())
        m_package.Fail(QCoreApplication::translate("alphacalc::DataFiles", "シートがありません"));
      m_package.Fail(
          QCoreApplication::translate("alphacalc::DataFiles", "シート「%1」がありません").arg(sheetName));
    }
    ReadStyles();
    ReadSharedStrings();
    ReadSheet(sheet, entry->part, threads);
  }

  // Shared string index as the cell's text.
  void SetSharedString(ImportedTable& table, int column, int row, std::size_t index) {
    const std::size_t start = index == 0 ? 0 : m_sharedEnds[index - 1];
    m_cells.Set(table, column, row,
                std::string_view(m_sharedText).substr(start, m_sharedEnds[index] - start));
  }

  std::size_t SharedStrings() const { return m_sharedEnds.size(); }
  Shown ShownByStyle(int style) const {
    return style >= 0 && static_cast<std::size_t>(style) < m_styles.size()
               ? m_styles[static_cast<std::size_t>(style)]
               : Shown::Number;
  }
  bool Date1904() const { return m_date1904; }
  SpreadsheetPackage& Package() { return m_package; }
  Utf8Cells& Cells() { return m_cells; }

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
    XmlPart xml(m_package, QStringLiteral("xl/_rels/workbook.xml.rels"));
    EachStart relationships{[&](const char* name, const char** attributes) {
      if (std::strcmp(name, "Relationship") != 0) return;
      const QString part = PartName(FromUtf8(AttributeText(attributes, "Target")));
      const std::string_view type = AttributeText(attributes, "Type");
      m_relationships.insert(FromUtf8(AttributeText(attributes, "Id")), part);
      if (type.ends_with("/sharedStrings")) m_sharedStringsPart = part;
      if (type.ends_with("/styles")) m_stylesPart = part;
    }};
    xml.Read(relationships);
  }

  void ReadWorkbook() {
    XmlPart xml(m_package, QStringLiteral("xl/workbook.xml"));
    EachStart workbook{[&](const char* name, const char** attributes) {
      if (std::strcmp(name, "workbookPr") == 0) {
        const std::string_view flag = AttributeText(attributes, "date1904");
        m_date1904 = flag == "1" || flag == "true";
      } else if (std::strcmp(name, "sheet") == 0) {
        // The relationship's id by its local name, whatever its namespace prefix.
        std::string_view id;
        for (const char** attribute = attributes; *attribute != nullptr; attribute += 2) {
          if (std::strcmp(LocalName(*attribute), "id") == 0) {
            id = attribute[1];
            break;
          }
        }
        const QString sheetName = FromUtf8(AttributeText(attributes, "name"));
        const auto part = m_relationships.constFind(FromUtf8(id));
        if (part == m_relationships.cend())
          m_package.Fail(
              QCoreApplication::translate("alphacalc::DataFiles", "シート「%1」の XML が見つかりません")
                  .arg(sheetName));
        m_sheets.push_back({sheetName, *part});
      }
    }};
    xml.Read(workbook);
  }

  void ReadStyles() {
    if (m_stylesPart.isEmpty() || !m_package.Has(m_stylesPart)) return;
    XmlPart xml(m_package, m_stylesPart);
    struct Styles {
      std::vector<Shown>& styles;
      QHash<int, Shown> custom;
      bool inCellXfs = false;
      void Start(const char* qualified, const char** attributes) {
        const char* name = LocalName(qualified);
        if (std::strcmp(name, "numFmt") == 0) {
          custom.insert(ToInt(AttributeText(attributes, "numFmtId")),
                        ShownByCode(FromUtf8(AttributeText(attributes, "formatCode"))));
        } else if (std::strcmp(name, "cellXfs") == 0) {
          inCellXfs = true;
        } else if (inCellXfs && std::strcmp(name, "xf") == 0) {
          const int id = ToInt(AttributeText(attributes, "numFmtId"));
          styles.push_back(custom.value(id, ShownById(id)));
        }
      }
      void End(const char* name) {
        if (std::strcmp(LocalName(name), "cellXfs") == 0) inCellXfs = false;
      }
      void Text(const char*, int) {}
    } styles{m_styles, {}, false};
    xml.Read(styles);
  }

  void ReadSharedStrings() {
    if (m_sharedStringsPart.isEmpty() || !m_package.Has(m_sharedStringsPart)) return;
    XmlPart xml(m_package, m_sharedStringsPart);
    struct SharedStrings {
      Workbook& book;
      RunText run;
      bool inItem = false;
      void Start(const char* name, const char**) {
        if (inItem) {
          run.Start(name);
        } else if (std::strcmp(LocalName(name), "si") == 0) {
          inItem = true;
          run.Begin(book.m_sharedText);
        }
      }
      void End(const char*) {
        if (inItem && run.End()) {
          inItem = false;
          book.m_sharedEnds.push_back(book.m_sharedText.size());
        }
      }
      void Text(const char* text, int length) {
        if (inItem) run.Text(text, length);
      }
    } sharedStrings{*this, {}, false};
    xml.Read(sharedStrings);
    m_sharedText.shrink_to_fit();
    m_sharedEnds.shrink_to_fit();
  }

  // The sheet's cells into a table that replaces sheet once the whole sheet is read: its rows in
  // pieces on several threads where the threads setting allows and the pieces decide all (see
  // ReadSheetInPieces), else in one pass.
  void ReadSheet(Worksheet& sheet, const QString& part, int threads);
  // Reads the sheet's rows (its sheetData) on the workers besides this thread, a piece at a time,
  // each piece parsed on its own in the context of the elements around the rows, the cells put
  // into the table in the document's order; the head and the tail of the sheet's XML are read on
  // this thread. False where the sheet must be read in one pass: anything a piece cannot decide
  // alone (a row without its number, a cell before the piece's first row, an error of the sheet's
  // own), broken XML or a damaged entry, so that the reading in one pass finds it and says what
  // is wrong; the table then holds part of the sheet.
  bool ReadSheetInPieces(ImportedTable& table, const QString& part, int workers);
  // The head of the sheet's XML, up to <sheetData>, read as the whole sheet is read, into table:
  // the whole sheet where it holds no rows to read apart, or where its rows start (what follows
  // <sheetData> into rows) and the start and end tags of the elements around them.
  enum class Head { Whole, Rows, OnePass };
  Head ReadHead(ZipEntryStream& stream, std::vector<char>& input, ImportedTable& table, const QString& part,
                std::string& opening, std::string& closing, RowsSplitter& rows);
  void ReadPiece(RowsPiece& piece, const std::string& opening, const std::string& closing) const;
  void PutCells(ImportedTable& table, const RowsPiece& piece);
  // The tail, from </sheetData> on (start, then the rest of the stream), read through to the end
  // of the document: true where it holds no cell, row or dimension and ends as it should.
  bool ReadTail(ZipEntryStream& stream, std::vector<char>& input, const std::string& opening,
                std::string_view start);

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
  Utf8Cells m_cells;
};

// A cell reference's column ("AB12" -> 27), or -1 for one without letters.
int ColumnOf(std::string_view reference) {
  int column = 0;
  std::size_t i = 0;
  for (; i < reference.size() && i < 4; ++i) {
    const char c = reference[i];
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + (c - 'A' + 1);
  }
  return i == 0 ? -1 : column - 1;
}

// Room for the sheet's stated extent (its dimension, "A1:T1001"), backed by the size of the
// sheet's XML; a dimension that is no range is left aside.
void ReserveRange(ImportedTable& table, const QString& range, std::uint64_t xmlSize) {
  const QStringView last = QStringView(range).mid(range.indexOf(u':') + 1);
  const int column = ColumnOf(last.toUtf8().toStdString());
  qsizetype digits = 0;
  while (digits < last.size() && last[digits].isLetter())
    ++digits;
  bool ok = false;
  const int rows = last.mid(digits).toInt(&ok);
  if (column < 0 || column >= kSheetColumns || !ok || rows < 1 || rows > kSheetRows) return;
  table.Reserve(column + 1, rows, xmlSize);
}

// The sheet's rows (row) and cells (c, wherever they stand), each cell's value (v, its own
// characters) or inline text (is); the other elements of a cell are left aside. What the cells
// hold goes to the sink:
//   sink.Text(column, row, text)   // UTF-8
//   sink.Number(column, row, number)
//   sink.Shared(column, row, index) // a shared string, checked against the workbook's
//   sink.Reserve(range)           // the dimension's, met before any row
//   sink.Fail(what)
// A reader that starts within the sheet's rows, where the row read last is unknown, calls
// sink.Undecided() where that row would decide (a row without its number, a cell or a dimension
// before any row).
template <typename Sink> class SheetReader {
 public:
  static constexpr int kUnknownRow = -2;

  SheetReader(const Workbook& book, Sink sink, int row = -1) : m_book(book), m_sink(sink), m_row(row) {}

  // Within the sheet, outside any cell and any element left aside: where a cell may start.
  bool BetweenCells() const { return m_within == Within::Sheet && !m_skipped.Passing(); }

  void Start(const char* qualified, const char** attributes) {
    if (m_skipped.Start()) return;
    switch (m_within) {
    case Within::Sheet:
      StartInSheet(LocalName(qualified), attributes);
      return;
    case Within::Cell: {
      const char* name = LocalName(qualified);
      if (std::strcmp(name, "v") == 0) {
        m_within = Within::Value;
        m_value.clear();
        m_hasValue = true;
      } else if (std::strcmp(name, "is") == 0) {
        m_within = Within::InlineText;
        m_inlineText.clear();
        m_run.Begin(m_inlineText);
      } else {
        m_skipped.Begin();
      }
      return;
    }
    case Within::Value:
      m_skipped.Begin();
      return;
    case Within::InlineText:
      m_run.Start(qualified);
      return;
    }
  }

  void End(const char*) {
    if (m_skipped.End()) return;
    switch (m_within) {
    case Within::Sheet:
      return;
    case Within::Cell:
      m_within = Within::Sheet;
      SetCell();
      return;
    case Within::Value:
      m_within = Within::Cell;
      return;
    case Within::InlineText:
      if (m_run.End()) m_within = Within::Cell;
      return;
    }
  }

  void Text(const char* text, int length) {
    if (m_skipped.Passing()) return;
    if (m_within == Within::Value) {
      if (m_type != Type::InlineString && m_type != Type::Error)
        m_value.append(text, static_cast<std::size_t>(length));
    } else if (m_within == Within::InlineText && m_type == Type::InlineString) {
      m_run.Text(text, length);
    }
  }

 private:
  enum class Within : char { Sheet, Cell, Value, InlineText };
  enum class Type : char { Number, InlineString, Error, Shared, Boolean, Text };

  static Type TypeOf(std::string_view type) {
    if (type == "inlineStr") return Type::InlineString;
    if (type == "e") return Type::Error;
    if (type == "s") return Type::Shared;
    if (type == "b") return Type::Boolean;
    if (type == "str" || type == "d") return Type::Text;
    return Type::Number;
  }

  void StartInSheet(const char* name, const char** attributes) {
    if (std::strcmp(name, "c") == 0) {
      if (m_row == kUnknownRow) m_sink.Undecided();
      if (m_row < 0) m_row = 0;
      const std::string_view reference = AttributeText(attributes, "r");
      const int at = ColumnOf(reference);
      m_column = at >= 0 ? at : m_column + 1;
      if (m_column >= kSheetColumns)
        m_sink.Fail(QCoreApplication::translate("alphacalc::DataFiles", "セル %1 の列が正しくありません")
                        .arg(FromUtf8(reference)));
      // A cell the sheet lists is in the table even when it holds nothing (an empty cell that
      // keeps a workbook's rows and columns, an error value).
      m_sink.Listed(m_column, m_row);
      m_type = TypeOf(AttributeText(attributes, "t"));
      m_style = ToInt(AttributeText(attributes, "s"));
      m_hasValue = false;
      m_value.clear();
      m_inlineText.clear();
      m_within = Within::Cell;
    } else if (std::strcmp(name, "row") == 0) {
      const std::string_view r = AttributeText(attributes, "r");
      if (r.empty() && m_row == kUnknownRow) m_sink.Undecided();
      m_row = r.empty() ? m_row + 1 : ToInt(r) - 1;
      if (m_row < 0 || m_row >= kSheetRows)
        m_sink.Fail(QCoreApplication::translate("alphacalc::DataFiles", "行番号 %1 が正しくありません")
                        .arg(FromUtf8(r)));
      m_column = -1;
    } else if (std::strcmp(name, "dimension") == 0 && m_row < 0) {
      if (m_row == kUnknownRow) m_sink.Undecided();
      m_sink.Reserve(AttributeText(attributes, "ref"));
    }
  }

  void SetCell() {
    switch (m_type) {
    case Type::InlineString:
      m_sink.Text(m_column, m_row, m_inlineText);
      return;
    case Type::Error: // an error value such as #N/A
      return;
    case Type::Shared: {
      if (!m_hasValue) return;
      bool ok = false;
      const long long index = ToLongLong(m_value, &ok);
      if (!ok || index < 0 || static_cast<unsigned long long>(index) >= m_book.SharedStrings())
        m_sink.Fail(QCoreApplication::translate("alphacalc::DataFiles", "共有文字列 %1 がありません")
                        .arg(FromUtf8(m_value)));
      m_sink.Shared(m_column, m_row, static_cast<std::size_t>(index));
      return;
    }
    case Type::Boolean:
      if (m_hasValue) m_sink.Text(m_column, m_row, m_value == "1" ? "TRUE" : "FALSE");
      return;
    case Type::Text:
      if (m_hasValue) m_sink.Text(m_column, m_row, m_value);
      return;
    case Type::Number:
      if (m_hasValue) SetNumber();
      return;
    }
  }

  // A number cell: its value's shortest text, or the date or time its format shows.
  void SetNumber() {
    double number = 0;
    const char* end = m_value.data() + m_value.size();
    const std::from_chars_result parsed = std::from_chars(m_value.data(), end, number);
    if (m_value.empty() || m_value.size() >= 64 || parsed.ec != std::errc() || parsed.ptr != end) {
      m_sink.Text(m_column, m_row, m_value);
      return;
    }
    const Shown shown = m_book.ShownByStyle(m_style);
    if (shown != Shown::Number) {
      m_date.clear();
      AppendDateText(m_date, number, m_book.Date1904(), shown);
      if (!m_date.empty()) {
        m_sink.Text(m_column, m_row, m_date);
        return;
      }
    }
    m_sink.Number(m_column, m_row, number);
  }

  const Workbook& m_book;
  Sink m_sink;
  Within m_within = Within::Sheet;
  PassedOver m_skipped; // an element left aside and the elements open below it
  int m_row;
  int m_column = -1;
  // The cell being read.
  Type m_type = Type::Number;
  int m_style = 0;
  bool m_hasValue = false;
  std::string m_value;
  std::string m_inlineText;
  RunText m_run;
  std::string m_date;
};

// A piece of the sheet that cannot be read as the whole sheet would read it.
struct UndecidedPiece {};

// The cells into the table as they come.
struct TableSink {
  Workbook& book;
  ImportedTable& table;
  const QString& part;

  void Text(int column, int row, std::string_view text) { book.Cells().Set(table, column, row, text); }
  void Number(int column, int row, double number) { table.SetNumber(column, row, number); }
  void Shared(int column, int row, std::size_t index) { book.SetSharedString(table, column, row, index); }
  void Listed(int column, int row) { table.Extend(column + 1, row + 1); }
  void Reserve(std::string_view range) {
    ReserveRange(table, FromUtf8(range), book.Package().StatedSize(part));
  }
  [[noreturn]] void Fail(const QString& what) { book.Package().Fail(what); }
  [[noreturn]] void Undecided() { throw UndecidedPiece(); } // never: the whole sheet knows its rows
};

// A piece of the sheet's rows read on its own, and the cells it holds, to be put into the table
// in the document's order.
struct RowsPiece {
  std::string xml;
  bool read = false; // to its end, every cell decided
  // The cells: a text (in texts, from start on, size bytes) or a shared string (start its index).
  struct Cell {
    int column;
    int row;
    std::uint32_t start;
    std::uint32_t size;
  };
  static constexpr std::uint32_t kShared = ~std::uint32_t{0};
  // A cell listed without a value: it reaches the table's extent, nothing more.
  static constexpr std::uint32_t kListed = kShared - 1;
  std::vector<Cell> cells;
  std::string texts;
  NumberTexts numbers;
};

// The cells into a piece, the numbers as their texts.
struct PieceSink {
  RowsPiece* piece;

  void Text(int column, int row, std::string_view text) {
    if (text.size() >= RowsPiece::kListed) throw UndecidedPiece();
    piece->cells.push_back({column, row, static_cast<std::uint32_t>(piece->texts.size()),
                            static_cast<std::uint32_t>(text.size())});
    piece->texts += text;
  }
  void Number(int column, int row, double number) {
    const QLatin1StringView text = piece->numbers.Of(number);
    Text(column, row, std::string_view(text.data(), static_cast<std::size_t>(text.size())));
  }
  void Shared(int column, int row, std::size_t index) {
    if (index >= RowsPiece::kShared) throw UndecidedPiece();
    piece->cells.push_back({column, row, static_cast<std::uint32_t>(index), RowsPiece::kShared});
  }
  void Listed(int column, int row) { piece->cells.push_back({column, row, 0, RowsPiece::kListed}); }
  [[noreturn]] void Reserve(std::string_view) { throw UndecidedPiece(); }
  [[noreturn]] void Fail(const QString&) { throw UndecidedPiece(); }
  [[noreturn]] void Undecided() { throw UndecidedPiece(); }
};

// What the sheet's XML holds after its rows: read through, to find its end and any cell there.
struct TailReader {
  void Start(const char* name, const char**) {
    const char* local = LocalName(name);
    if (std::strcmp(local, "c") == 0 || std::strcmp(local, "row") == 0 ||
        std::strcmp(local, "dimension") == 0)
      throw UndecidedPiece();
  }
  void End(const char*) {}
  void Text(const char*, int) {}
};

// The sheet's XML up to its rows' element (sheetData) read as the whole sheet is, and where the
// rows start. The pieces are parsed as UTF-8: a sheet in another encoding is read in one pass.
struct HeadReader {
  SheetReader<TableSink>& sheet;
  XmlParser& parser;
  OpenElements open;
  bool utf8 = true;
  std::uint64_t rowsStart = 0; // the offset of the byte after <sheetData>

  void Declaration(const char*, const char* encoding, int) {
    utf8 = encoding == nullptr || QByteArrayView(encoding).compare("UTF-8", Qt::CaseInsensitive) == 0;
  }
  void StartNamespace(const char* prefix, const char* uri) { open.StartNamespace(prefix, uri); }
  void EndNamespace(const char*) {}
  void Start(const char* name, const char** attributes) {
    // The tag as written; in another encoding than UTF-8 it is never "<sheetData>".
    const std::string_view tag = parser.EventText();
    open.Start(tag);
    if (tag == "<sheetData>" && utf8 && sheet.BetweenCells() && AncestorsLeftAside()) {
      rowsStart = parser.EventEnd();
      parser.Suspend();
      return;
    }
    sheet.Start(name, attributes);
  }
  void End(const char* name) {
    open.End();
    sheet.End(name);
  }
  void Text(const char* text, int length) { sheet.Text(text, length); }

  // The elements around the rows are none the sheet reader takes for a cell, row or dimension.
  bool AncestorsLeftAside() const {
    for (std::size_t depth = 0; depth + 1 < open.Depth(); ++depth) {
      const std::string& name = open.Name(depth);
      const std::string_view local = std::string_view(name).substr(name.find(':') + 1);
      if (local == "c" || local == "row" || local == "dimension") return false;
    }
    return true;
  }
};

// The rows' pieces: cut after a row's end tag about this long, unless a piece would hold only
// blanks (which are left out); no longer than kLongestPiece without a row's end.
constexpr std::size_t kPieceOfRows = 32 << 10;
constexpr std::size_t kLongestPiece = XmlParser::kLongestMarkup;
constexpr std::string_view kRowEnd = "</row>";
constexpr std::string_view kRowsEnd = "</sheetData>";
// The workers that parse the pieces besides the thread that inflates the XML and fills the table:
// four read the benchmark's sheet (50 MB of XML) about three times as fast as one pass; each one
// more adds its parser and a piece to the memory the reading holds, for less.
constexpr int kMostWorkers = 4;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where tag first stands in text from from on, or npos: each '<' is found with memchr and looked
// at for the tag's other characters, so that text full of other tags costs one pass.
std::size_t FindTag(std::string_view text, std::string_view tag, std::size_t from) {
  while (from < text.size()) {
    const void* found = std::memchr(text.data() + from, '<', text.size() - from);
    if (found == nullptr) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    std::size_t i = 1;
    while (i < tag.size() && at + i < text.size() && text[at + i] == tag[i])
      ++i;
    if (i == tag.size()) return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

// Where the last row's end tag in rows from from on ends, or 0 for none.
std::size_t AfterLastRowEnd(std::string_view rows, std::size_t from) {
  std::size_t after = 0;
  for (std::size_t at = FindTag(rows, kRowEnd, from); at != std::string_view::npos;
       at = FindTag(rows, kRowEnd, at + kRowEnd.size()))
    after = at + kRowEnd.size();
  return after;
}

// The rows' XML as it is inflated, cut into pieces: a piece ends at the first row's end tag that
// makes it kPieceOfRows long, or else (a long row) at the last one before. Each byte is searched
// about once: the rows (what follows m_start) hold no kRowsEnd before m_searched, no kRowEnd
// before m_rowEndSearched, and start with m_blanks blanks.
class RowsSplitter {
 public:
  enum class Cut {
    More,    // the rows need more XML
    Piece,   // a piece of size bytes is ready
    End,     // the rows end after size bytes (0: after blanks only, which are dropped)
    TooLong, // kLongestPiece bytes without a row's end
  };

  void Append(const char* data, std::size_t size) {
    m_buffer.erase(0, m_start);
    m_start = 0;
    m_buffer.append(data, size);
  }

  // What the rows hold next; after Piece and End, Take(size) takes the bytes.
  Cut Next(std::size_t& size) {
    const std::string_view rows = Rows();
    const std::size_t end = FindRowsEnd(rows);
    if (end != std::string_view::npos) {
      size = SkipBlanks(end) < end ? end : 0;
      if (size == 0) m_start += end;
      return Cut::End;
    }
    m_searched = Last(kRowsEnd);
    if (rows.size() < kPieceOfRows) return Cut::More;
    const std::size_t at = FindTag(rows, kRowEnd, std::max(m_rowEndSearched, kPieceOfRows - kRowEnd.size()));
    if (at != std::string_view::npos) {
      size = at + kRowEnd.size();
      return Cut::Piece;
    }
    size = AfterLastRowEnd(rows, m_rowEndSearched);
    m_rowEndSearched = Last(kRowEnd);
    if (size > 0) return Cut::Piece;
    if (SkipBlanks(rows.size()) == rows.size()) {
      m_buffer.clear();
      m_start = m_searched = m_rowEndSearched = m_blanks = 0;
      return Cut::More;
    }
    return rows.size() > kLongestPiece ? Cut::TooLong : Cut::More;
  }
  void Take(std::string& piece, std::size_t size) {
    piece.assign(Rows().substr(0, size));
    m_start += size;
    m_searched -= std::min(m_searched, size);
    m_rowEndSearched = 0;
    m_blanks = 0;
  }
  // After End: the XML from the rows' end tag on.
  std::string_view Rest() const { return Rows(); }

 private:
  std::string_view Rows() const { return std::string_view(m_buffer).substr(m_start); }
  // The rows' end tag, from m_searched on (memmem: the rows are full of other tags).
  std::size_t FindRowsEnd(std::string_view rows) const {
    if (m_searched >= rows.size()) return std::string_view::npos;
    const void* found =
        memmem(rows.data() + m_searched, rows.size() - m_searched, kRowsEnd.data(), kRowsEnd.size());
    return found == nullptr ? std::string_view::npos
                            : static_cast<std::size_t>(static_cast<const char*>(found) - rows.data());
  }
  std::size_t SkipBlanks(std::size_t end) {
    const std::string_view rows = Rows();
    while (m_blanks < end && IsBlank(rows[m_blanks]))
      ++m_blanks;
    return m_blanks;
  }
  std::size_t Last(std::string_view tag) const {
    const std::size_t size = m_buffer.size() - m_start;
    return size - std::min(size, tag.size() - 1);
  }

  std::string m_buffer;
  std::size_t m_start = 0; // where the rows start in m_buffer
  std::size_t m_searched = 0;
  std::size_t m_rowEndSearched = 0;
  std::size_t m_blanks = 0;
};

void Workbook::ReadSheet(Worksheet& sheet, const QString& part, int threads) {
  const int workers = std::min(threads - 1, kMostWorkers);
  if (workers > 0) {
    ImportedTable table(sheet, threads);
    bool read = false;
    try {
      read = ReadSheetInPieces(table, part, workers);
    } catch (...) {
      // Whatever went wrong, the reading in one pass meets it again and says what it is.
    }
    if (read) {
      table.Finish(sheet);
      return;
    }
  }
  ImportedTable table(sheet, threads);
  XmlPart xml(m_package, part);
  SheetReader<TableSink> reader(*this, TableSink{*this, table, part});
  xml.Read(reader);
  table.Finish(sheet);
}

void Workbook::ReadPiece(RowsPiece& piece, const std::string& opening, const std::string& closing) const {
  piece.cells.clear();
  piece.texts.clear();
  piece.read = false;
  try {
    // A parser a worker, made again for each piece.
    thread_local XmlParser parser("UTF-8");
    parser.Reset("UTF-8");
    SheetReader<PieceSink> reader(*this, PieceSink{&piece}, SheetReader<PieceSink>::kUnknownRow);
    parser.SetHandler(reader);
    piece.read = parser.Parse(opening.data(), opening.size(), false) == XmlParser::Outcome::Going &&
                 parser.Parse(piece.xml.data(), piece.xml.size(), false) == XmlParser::Outcome::Going &&
                 parser.Parse(closing.data(), closing.size(), true) == XmlParser::Outcome::Ended;
  } catch (...) {
    // Undecided, or out of memory: the sheet is read in one pass.
  }
}

void Workbook::PutCells(ImportedTable& table, const RowsPiece& piece) {
  for (const RowsPiece::Cell& cell : piece.cells) {
    if (cell.size == RowsPiece::kShared) {
      SetSharedString(table, cell.column, cell.row, cell.start);
    } else if (cell.size == RowsPiece::kListed) {
      table.Extend(cell.column + 1, cell.row + 1);
    } else {
      m_cells.Set(table, cell.column, cell.row, std::string_view(piece.texts).substr(cell.start, cell.size));
    }
  }
}

bool Workbook::ReadSheetInPieces(ImportedTable& table, const QString& part, int workers) {
  ZipEntryStream stream(m_package, part);
  std::vector<char> input(ZipEntryStream::kPiece);
  std::string opening, closing;
  RowsSplitter rows;
  switch (ReadHead(stream, input, table, part, opening, closing, rows)) {
  case Head::Whole:
    return true;
  case Head::OnePass:
    return false;
  case Head::Rows:
    break;
  }
  {
    // The rows, a piece at a time on the workers, their cells into the table in order.
    OrderedJobs<RowsPiece> jobs(workers, [&](RowsPiece& piece) { ReadPiece(piece, opening, closing); });
    const auto take = [&](RowsPiece& piece) {
      if (piece.read) PutCells(table, piece);
      return piece.read;
    };
    for (;;) {
      std::size_t size = 0;
      const RowsSplitter::Cut cut = rows.Next(size);
      if (cut == RowsSplitter::Cut::TooLong) return false;
      if (size > 0) {
        RowsPiece* piece = jobs.Next(take);
        if (piece == nullptr) return false;
        rows.Take(piece->xml, size);
        jobs.Give();
      }
      if (cut == RowsSplitter::Cut::End) break;
      if (cut == RowsSplitter::Cut::More) {
        const std::size_t length = stream.Read(input.data(), input.size());
        if (length == 0) return false; // the entry ends within the rows
        rows.Append(input.data(), length);
      }
    }
    if (!jobs.TakeAll(take)) return false;
  }
  return ReadTail(stream, input, opening, rows.Rest());
}

Workbook::Head Workbook::ReadHead(ZipEntryStream& stream, std::vector<char>& input, ImportedTable& table,
                                  const QString& part, std::string& opening, std::string& closing,
                                  RowsSplitter& rows) {
  XmlParser parser;
  SheetReader<TableSink> sheet(*this, TableSink{*this, table, part});
  HeadReader head{sheet, parser, {}};
  parser.SetHandler(head);
  std::uint64_t inputStart = 0;
  for (;;) {
    const std::size_t length = stream.Read(input.data(), input.size());
    switch (parser.Parse(input.data(), length, length == 0)) {
    case XmlParser::Outcome::Going:
      inputStart += length;
      continue;
    case XmlParser::Outcome::Ended:
      return Head::Whole;
    case XmlParser::Outcome::Suspended:
      opening = head.open.Opening();
      closing = head.open.Closing();
      rows.Append(input.data() + (head.rowsStart - inputStart), inputStart + length - head.rowsStart);
      return Head::Rows;
    default:
      return Head::OnePass;
    }
  }
}

bool Workbook::ReadTail(ZipEntryStream& stream, std::vector<char>& input, const std::string& opening,
                        std::string_view start) {
  XmlParser parser("UTF-8");
  TailReader tail;
  parser.SetHandler(tail);
  XmlParser::Outcome outcome = parser.Parse(opening.data(), opening.size(), false);
  if (outcome == XmlParser::Outcome::Going) outcome = parser.Parse(start.data(), start.size(), false);
  while (outcome == XmlParser::Outcome::Going) {
    const std::size_t length = stream.Read(input.data(), input.size());
    outcome = parser.Parse(input.data(), length, length == 0);
  }
  return outcome == XmlParser::Outcome::Ended;
}

} // namespace

QStringList XlsxSheetNames(const QString& path) {
  QStringList names;
  const Workbook workbook(path);
  for (const SheetEntry& entry : workbook.Sheets())
    names << entry.name;
  return names;
}

void ImportXlsxSheet(Worksheet& sheet, const QString& path, const QString& sheetName, int threads) {
  Workbook(path).Import(sheet, sheetName, threads);
}

void ImportXlsxFile(Worksheet& sheet, const QString& path, const TextSettings&, int threads) {
  ImportXlsxSheet(sheet, path, QString(), threads);
}

} // namespace alphacalc
