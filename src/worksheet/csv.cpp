#include "worksheet/csv.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "textio/text_file.h"

namespace alphacalc {

CsvFormatError::CsvFormatError(const QString& line)
    : std::runtime_error((QStringLiteral("CSV format error...Data string = ") + line).toStdString()) {}

namespace {

// Survey data repeats a handful of short texts (answers 1 to 7) millions of times. A small
// direct-mapped table of recent fields hands out shared copies of the same text instead of a new
// buffer for each, which keeps a large worksheet to about one buffer per distinct short value.
class FieldTexts {
 public:
  FieldTexts() : m_entries(std::size_t{1} << kBits) {}

  QString Get(const char16_t* text, qsizetype length) {
    if (length == 0) return QString();
    if (length > kMaxShared) return QString(reinterpret_cast<const QChar*>(text), length);
    std::uint64_t key = 0;
    for (qsizetype i = 0; i < length; ++i)
      key |= std::uint64_t{text[i]} << (16 * i);
    Entry& entry = m_entries[static_cast<std::size_t>(
        ((key + static_cast<std::uint64_t>(length)) * 0x9E3779B97F4A7C15ULL) >> (64 - kBits))];
    if (entry.key != key || entry.length != length) {
      entry.text = QString(reinterpret_cast<const QChar*>(text), length);
      entry.key = key;
      entry.length = length;
    }
    return entry.text;
  }

 private:
  // Fields of up to four UTF-16 units, whose units make the key.
  static constexpr qsizetype kMaxShared = 4;
  static constexpr int kBits = 10;
  struct Entry {
    std::uint64_t key = 0;
    qsizetype length = 0; // 0: unused
    QString text;
  };
  std::vector<Entry> m_entries;
};

void Split(const QString& s, int n, TSType& fields, FieldTexts& texts) {
  if (n < 1) return;
  if (fields.size() < static_cast<std::size_t>(n) + 1) fields.resize(static_cast<std::size_t>(n) + 1);
  const char16_t* text = reinterpret_cast<const char16_t*>(s.constData());
  const qsizetype length = s.size();
  qsizetype start = 0;
  for (int k = 1; k <= n - 1; ++k) {
    qsizetype p = start;
    while (p < length && text[p] != u',')
      ++p;
    if (p == length) throw CsvFormatError(s);
    fields[static_cast<std::size_t>(k)] = texts.Get(text + start, p - start);
    start = p + 1;
  }
  fields[static_cast<std::size_t>(n)] = texts.Get(text + start, length - start);
}

// Split for the import: the fields as views into s (an empty field as the null text, as Split
// gives it), so that the worksheet takes each text without a QString of its own.
void SplitViews(const QString& s, int n, std::vector<QStringView>& fields) {
  if (fields.size() < static_cast<std::size_t>(n) + 1) fields.resize(static_cast<std::size_t>(n) + 1);
  const char16_t* text = reinterpret_cast<const char16_t*>(s.constData());
  const qsizetype length = s.size();
  const auto field = [text](qsizetype start, qsizetype end) {
    return end > start ? QStringView(text + start, end - start) : QStringView();
  };
  qsizetype start = 0;
  for (int k = 1; k <= n - 1; ++k) {
    const char16_t* comma = std::char_traits<char16_t>::find(text + start, length - start, u',');
    if (!comma) throw CsvFormatError(s);
    const qsizetype p = comma - text;
    fields[static_cast<std::size_t>(k)] = field(start, p);
    start = p + 1;
  }
  fields[static_cast<std::size_t>(n)] = field(start, length);
}

// " j番目", the title the import gives observation j, in buffer.
QStringView ObservationTitleOf(int j, char16_t (&buffer)[16]) {
  char digits[12];
  const int count = std::snprintf(digits, sizeof digits, "%d", j);
  buffer[0] = u' ';
  for (int i = 0; i < count; ++i)
    buffer[1 + i] = static_cast<char16_t>(digits[i]);
  buffer[1 + count] = u'番';
  buffer[2 + count] = u'目';
  return QStringView(buffer, 3 + count);
}

// A file of more columns or rows than the worksheet's counts can hold (files of gigabytes).
[[noreturn]] void TooLargeForWorksheet() {
  throw std::runtime_error("CSV ファイルの行または列が多すぎて、ワークシートに入りません");
}

} // namespace

void SplitCsvLine(const QString& s, int n, TSType& fields) {
  thread_local FieldTexts texts;
  Split(s, n, fields, texts);
}

void ImportCsvFile(Worksheet& sheet, const QString& path, const CodePage& codePage) {
  TextFile in(codePage);
  in.OpenForReading(path);
  in.SkipLine();
  const qsizetype commas = in.ReadLine().count(u',');
  // The lines after line 2, each one more observation unless the import fails before it.
  std::int64_t moreLines = 0;
  while (!in.AtEndOfFile()) {
    in.SkipLine();
    ++moreLines;
  }
  in.CloseTextFile();
  if (commas > INT_MAX - 2) TooLargeForWorksheet();
  const int n = static_cast<int>(commas) + 1;

  in.OpenForReading(path);
  std::vector<QStringView> fields(static_cast<std::size_t>(n) + 1);
  sheet.SetColCount(n + 1);
  for (int k = 1; k <= n; ++k)
    sheet.SetCells(k, 0, Worksheet::VariableTitle(k));
  // The last row of the file's last line, unless more lines than a row count can hold.
  StoreSizer sizer(sheet, static_cast<int>(std::min<std::int64_t>(moreLines + 2, INT_MAX - 1)));

  QString line = in.ReadLine();
  SplitViews(line, n, fields);
  sheet.SetRowCount(2);
  for (int k = 1; k <= n; ++k)
    sheet.SetCells(k, 1, fields[static_cast<std::size_t>(k)]);

  char16_t title[16];
  for (int j = 1;; ++j) {
    line = in.ReadLine();
    SplitViews(line, n, fields);
    sizer.Reach(j + 1);
    sheet.SetRowCount(sheet.RowCount() + 1);
    sheet.SetCells(0, j + 1, ObservationTitleOf(j, title));
    for (int k = 1; k <= n; ++k)
      sheet.SetCells(k, j + 1, fields[static_cast<std::size_t>(k)]);
    if (in.AtEndOfFile()) break;
    if (j == INT_MAX - 2) TooLargeForWorksheet();
  }
  in.CloseTextFile();
}

void ExportCsvFile(const Worksheet& sheet, const QString& path, const CodePage& codePage) {
  TextFile out(codePage);
  out.CreateForWriting(path, TextFile::Replace::WhenComplete);
  const int variables = sheet.ColCount() - 1;
  const int observations = sheet.RowCount() - 2;
  CellBuffer buffer;
  const auto writeRow = [&](int row) {
    for (int k = 1; k <= variables; ++k) {
      out.WriteText(sheet.CellView(k, row, buffer));
      if (k < variables) {
        out.WriteText(u",");
      } else {
        out.EndLine();
      }
    }
  };
  if (variables > 0) writeRow(1);
  for (int i = 1; i <= observations; ++i)
    writeRow(i + 1);
  out.CloseTextFile();
}

} // namespace alphacalc
