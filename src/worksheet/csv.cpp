#include "worksheet/csv.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textio/text_file.h"
#include "worksheet/import.h"

namespace alphacalc {

CsvFormatError::CsvFormatError(const QString& line)
    : std::runtime_error((QStringLiteral("CSV format error...Data string = ") + line).toStdString()) {}

namespace {

// A file of more columns or rows than the worksheet's counts can hold (files of gigabytes).
[[noreturn]] void TooLargeForWorksheet() {
  throw std::runtime_error("CSV ファイルの行または列が多すぎて、ワークシートに入りません");
}

} // namespace

void SplitCsvLine(const QString& s, int n, std::vector<QStringView>& fields) {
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
  if (n >= 1) fields[static_cast<std::size_t>(n)] = field(start, length);
}

void ImportCsvFile(Worksheet& sheet, const QString& path, const TextSettings& settings) {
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
  std::vector<QStringView> fields(static_cast<std::size_t>(n) + 1);
  SetImportedVariables(sheet, n);
  // The last row of the file's last line, unless more lines than a row count can hold.
  StoreSizer sizer(sheet, static_cast<int>(std::min<std::int64_t>(moreLines + 2, INT_MAX - 1)));

  QString line = in.ReadLine();
  SplitCsvLine(line, n, fields);
  sheet.SetRowCount(2);
  for (int k = 1; k <= n; ++k)
    sheet.SetCells(k, 1, fields[static_cast<std::size_t>(k)]);

  for (int j = 1;; ++j) {
    line = in.ReadLine();
    SplitCsvLine(line, n, fields);
    sizer.Reach(j + 1);
    sheet.SetRowCount(sheet.RowCount() + 1);
    sheet.SetImportedObservationTitle(j);
    for (int k = 1; k <= n; ++k)
      sheet.SetCells(k, j + 1, fields[static_cast<std::size_t>(k)]);
    if (in.AtEndOfFile()) break;
    if (j == INT_MAX - 2) TooLargeForWorksheet();
  }
  in.CloseTextFile();
}

void ExportCsvFile(const Worksheet& sheet, const QString& path, const TextSettings& settings) {
  TextFile out(settings.codePage);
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
