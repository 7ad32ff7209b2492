#include "datafiles/rfc4180_csv.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLatin1StringView>
#include <QStringView>

#include "datafiles/table_import.h"
#include "textio/text_file.h"

namespace alphacalc {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The records of the file, fed a line at a time; a quoted field may go on over several lines.
class Rfc4180Records {
 public:
  explicit Rfc4180Records(ImportedTable& table) : m_table(table) {}

  // A line of ASCII bytes is read as it stands, its fields Latin-1 views of the bytes: the same
  // texts as those of the decoded line, without decoding it.
  void Line(std::string_view ascii) { Parse<char, QLatin1StringView>(ascii.data(), ascii.size()); }
  void Line(QStringView text) {
    Parse<char16_t, QStringView>(reinterpret_cast<const char16_t*>(text.data()),
                                 static_cast<std::size_t>(text.size()));
  }

  bool InQuotedField() const { return m_inQuotes; }
  std::int64_t QuotedFieldLine() const { return m_quoteLine; }

 private:
  template <typename Char, typename View> void Parse(const Char* text, std::size_t length) {
    ++m_line;
    const auto view = [text](std::size_t from, std::size_t to) {
      return View(text + from, static_cast<qsizetype>(to - from));
    };
    // The next comma at or after from, or the line's end.
    const auto fieldEnd = [text, length](std::size_t from) {
      while (from < length && text[from] != Char(','))
        ++from;
      return from;
    };
    std::size_t p = 0;
    if (m_inQuotes) {
      m_field.append(u'\n');
    } else if (length == 0) {
      // An empty line is a record of one empty field.
      EndRecord();
      return;
    }
    for (;;) {
      if (!m_inQuotes) {
        if (p < length && text[p] == Char('"')) {
          m_inQuotes = true;
          m_quoteLine = m_line;
          m_field.clear();
          ++p;
        } else {
          const std::size_t end = fieldEnd(p);
          m_table.Set(m_column, m_row, view(p, end));
          if (end == length) break;
          NextColumn();
          p = end + 1;
          continue;
        }
      }
      // Within the quotes: up to the next quote, which a second one makes a quote of the text.
      std::size_t quote = p;
      while (quote < length && text[quote] != Char('"'))
        ++quote;
      m_field.append(view(p, quote));
      if (quote == length) return; // the field goes on over the line end
      if (quote + 1 < length && text[quote + 1] == Char('"')) {
        m_field.append(u'"');
        p = quote + 2;
        continue;
      }
      m_inQuotes = false;
      const std::size_t end = fieldEnd(quote + 1);
      m_field.append(view(quote + 1, end));
      m_table.Set(m_column, m_row, QStringView(m_field));
      if (end == length) break;
      NextColumn();
      p = end + 1;
    }
    EndRecord();
  }

  void NextColumn() {
    if (++m_column >= ImportedTable::kMaxColumns) throw std::bad_alloc();
  }
  void EndRecord() {
    m_column = 0;
    if (++m_row >= ImportedTable::kMaxRows) throw std::bad_alloc();
  }

  ImportedTable& m_table;
  int m_column = 0;
  int m_row = 0;
  bool m_inQuotes = false;
  QString m_field;
  std::int64_t m_line = 0;
  std::int64_t m_quoteLine = 0;
};

} // namespace

void ImportRfc4180CsvFile(Worksheet& sheet, const QString& path, const TextSettings& settings, int threads) {
  TextFile in(settings.codePage);
  ImportedTable table(sheet, threads);
  // A first pass counts the lines, each at most one record, and the commas of the first, so that
  // room for the table is made at once where the file's size can back it.
  in.OpenForReading(path);
  std::string bytes;
  in.ReadLineBytes(bytes);
  const auto commas = std::count(bytes.begin(), bytes.end(), ',');
  std::int64_t lines = 1;
  while (!in.AtEndOfFile()) {
    in.SkipLine();
    ++lines;
  }
  in.CloseTextFile();
  if (commas < ImportedTable::kMaxColumns && lines <= ImportedTable::kMaxRows) {
    table.Reserve(static_cast<int>(commas) + 1, static_cast<int>(lines),
                  static_cast<std::uint64_t>(QFileInfo(path).size()));
  }

  in.OpenForReading(path);
  Rfc4180Records records(table);
  CodePage codePage = settings.codePage;
  bool first = true;
  while (!in.AtEndOfFile()) {
    in.ReadLineBytes(bytes);
    if (first && std::string_view(bytes).starts_with(kUtf8ByteOrderMark)) {
      bytes.erase(0, kUtf8ByteOrderMark.size());
      codePage = CodePage::Utf8();
    }
    first = false;
    if (IsAscii(bytes)) {
      records.Line(bytes);
    } else {
      const QString line = codePage.Decode(bytes);
      records.Line(QStringView(line));
    }
  }
  in.CloseTextFile();
  if (records.InQuotedField()) {
    ThrowUnreadableFile(
        path, QCoreApplication::translate("alphacalc::DataFiles",
                                          "%1 行目の引用符 (\") で始まるフィールドが閉じられないまま、"
                                          "ファイルが終わっています")
                  .arg(records.QuotedFieldLine()));
  }
  table.Finish(sheet);
}

} // namespace alphacalc
