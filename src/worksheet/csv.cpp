#include "worksheet/csv.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLatin1StringView>

#include "textio/code_page.h"
#include "textio/text_file.h"
#include "worksheet/import_stage.h"

namespace alphacalc {

CsvFormatError::CsvFormatError(const QString& line)
    : std::runtime_error((QStringLiteral("CSV format error...Data string = ") + line).toStdString()) {}

namespace {

// A file of more columns or rows than the worksheet's counts can hold (files of gigabytes).
[[noreturn]] void TooLargeForWorksheet() {
  throw std::runtime_error(
      QCoreApplication::translate("alphacalc::WorksheetFiles",
                                  "CSV ファイルの行または列が多すぎて、ワークシートに入りません")
          .toStdString());
}

} // namespace

namespace {

// Splits the length units at text as SplitCsvLine splits a line, into views of type View (an
// empty field the null view); false when the line has fewer than n - 1 commas.
template <typename View, typename Char>
bool SplitAtCommas(const Char* text, std::size_t length, int n, std::vector<View>& fields) {
  if (fields.size() < static_cast<std::size_t>(n) + 1) fields.resize(static_cast<std::size_t>(n) + 1);
  const auto field = [text](std::size_t start, std::size_t end) {
    return end > start ? View(text + start, static_cast<qsizetype>(end - start)) : View();
  };
  // One pass over the units: a search per comma costs more than the few units between them.
  std::size_t start = 0;
  std::size_t k = 1;
  const auto last = static_cast<std::size_t>(std::max(n, 1));
  for (std::size_t p = 0; p < length && k < last; ++p) {
    if (text[p] == Char(',')) {
      fields[k++] = field(start, p);
      start = p + 1;
    }
  }
  if (k < last) return false;
  if (n >= 1) fields[last] = field(start, length);
  return true;
}

// The lines of the file, each split into n fields. A line of ASCII bytes, nearly every line of a
// survey, is split as it stands, its fields Latin-1 views of the bytes: the same texts as those of
// the decoded line, without decoding it.
class CsvLines {
 public:
  CsvLines(TextFile& in, int n) : m_in(in), m_n(n) {}

  // Reads and splits the next line; raises CsvFormatError with the line as read.
  void Read() {
    m_in.ReadLineBytes(m_bytes);
    m_ascii = IsAscii(m_bytes);
    if (m_ascii) {
      if (!SplitAtCommas(m_bytes.data(), m_bytes.size(), m_n, m_latin1))
        throw CsvFormatError(m_in.codePage().Decode(m_bytes));
      return;
    }
    m_line = m_in.codePage().Decode(m_bytes);
    SplitCsvLine(m_line, m_n, m_fields);
  }

  // Writes fields 1 to n of the line read last to cells (1, row) to (n, row).
  void Write(Worksheet& sheet, int row) const {
    for (int k = 1; k <= m_n; ++k) {
      if (m_ascii) {
        sheet.SetCell(k, row, m_latin1[static_cast<std::size_t>(k)]);
      } else {
        sheet.SetCell(k, row, m_fields[static_cast<std::size_t>(k)]);
      }
    }
  }

 private:
  TextFile& m_in;
  int m_n;
  std::string m_bytes;
  bool m_ascii = true;
  QString m_line;
  std::vector<QLatin1StringView> m_latin1;
  std::vector<QStringView> m_fields;
};

} // namespace

void SplitCsvLine(const QString& s, int n, std::vector<QStringView>& fields) {
  if (!SplitAtCommas(reinterpret_cast<const char16_t*>(s.constData()), static_cast<std::size_t>(s.size()), n,
                     fields)) {
    throw CsvFormatError(s);
  }
}

void ImportCsvFile(Worksheet& sheet, const QString& path, const TextSettings& settings, int threads) {
  TextFile in(settings.codePage);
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
  CsvLines lines(in, n);
  SetImportedVariables(sheet, n);
  // The last row of the file's last line, unless more lines than a row count can hold. A file
  // whose lines all hold n fields has n bytes a line at least (n - 1 commas and a line end), which
  // the store keeps in 8 (n + 1): unless the file is too short for that, its lines are taken to be
  // good and room for all of them is made at once.
  const int lastRow = static_cast<int>(std::min<std::int64_t>(moreLines + 2, INT_MAX - 1));
  const long double store = (static_cast<long double>(lastRow) + 1) * (n + 1) * sizeof(std::uint64_t);
  const bool plausible = store <= 32.0L * static_cast<long double>(QFileInfo(path).size());
  StoreSizer sizer(sheet, threads, lastRow, plausible ? lastRow : 1);

  lines.Read();
  sheet.SetRowCount(2);
  lines.Write(sheet, 1);

  for (int j = 1;; ++j) {
    lines.Read();
    sizer.Reach(j + 1);
    sheet.SetRowCount(sheet.RowCount() + 1);
    sheet.SetImportedObservationTitle(j);
    lines.Write(sheet, j + 1);
    if (in.AtEndOfFile()) break;
    if (j == INT_MAX - 2) TooLargeForWorksheet();
  }
  in.CloseTextFile();
}

namespace {

// The character that writes the byte 0x1A, at which the import ends the file: ASCII is itself in
// every code page the files take, and no other character of theirs holds a byte below 0x40.
constexpr char16_t kEndOfData = 0x1A;

bool HoldsEndOfData(QStringView text) {
  return std::find(text.utf16(), text.utf16() + text.size(), kEndOfData) != text.utf16() + text.size();
}

// The first cell of the label row or an observation row, in the file's order, that holds the
// end-of-data character, as the message of the export that refuses it. Empty when there is none.
QString EndOfDataCell(const Worksheet& sheet, int variables, int observations) {
  CellBuffer buffer;
  // The worksheet keeps its cells column by column: looked at in that order, then, for a column
  // that holds the character, row by row for the first cell in the file's order.
  int first = variables + 1;
  for (int k = 1; k <= variables; ++k) {
    for (int row = 1; row <= observations + 1; ++row) {
      if (HoldsEndOfData(sheet.CellView(k, row, buffer))) {
        first = k;
        break;
      }
    }
    if (first <= variables) break;
  }
  if (first > variables) return {};
  for (int row = 1; row <= observations + 1; ++row) {
    for (int k = 1; k <= variables; ++k) {
      if (!HoldsEndOfData(sheet.CellView(k, row, buffer))) continue;
      const QString cell =
          row == 1 ? QCoreApplication::translate("alphacalc::WorksheetFiles", "第 %1 変数のラベル").arg(k)
                   : QCoreApplication::translate("alphacalc::WorksheetFiles", "%1 番目 - 第 %2 変数")
                         .arg(row - 1)
                         .arg(k);
      return QCoreApplication::translate("alphacalc::WorksheetFiles",
                                         "%1に文字 0x1A (Ctrl+Z) があります: CSV ファイルはこの文字で終わって"
                                         "しまうため、保存しません")
          .arg(cell);
    }
  }
  return {};
}

} // namespace

void ExportCsvFile(const Worksheet& sheet, const QString& path, const TextSettings& settings) {
  const int variables = sheet.ColCount() - 1;
  const int observations = sheet.RowCount() - 2;
  const QString refused = EndOfDataCell(sheet, variables, observations);
  if (!refused.isEmpty()) throw std::runtime_error(refused.toStdString());
  TextFile out(settings.codePage);
  out.CreateForWriting(path, TextFile::Replace::WhenComplete);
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
