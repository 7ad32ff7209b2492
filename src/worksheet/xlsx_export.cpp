/*
 * Turns a worksheet into an Excel workbook with libxlsxwriter. The library builds the book in a
 * temporary folder that the State object owns, and only at saving is the finished file read back
 * and passed to a TextFile at the user's path. The order of calls is therefore construct,
 * AddSheet, write cells from the top row down, then Save, which ends the book. Failures, the
 * library's error codes among them, become std::runtime_error.
 */
#include "worksheet/xlsx_export.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include "textio/text_file.h"

namespace alphacalc {

struct XlsxWorkbook::State {
  QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/alphacalc-xlsx-XXXXXX")};
  QByteArray file;
  QByteArray folderName;
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  std::string text;
};

namespace {

[[noreturn]] void WorkbookFailure(const char* what) {
  throw std::runtime_error(
      QStringLiteral("Excel ファイルを作れません (%1)").arg(QString::fromUtf8(what)).toStdString());
}

void Check(lxw_error error) {
  if (error != LXW_NO_ERROR) WorkbookFailure(lxw_strerror(error));
}

} // namespace

// If this throws, the destructor does not run, but m_state still goes and takes the folder with
// it; no workbook is open at any of these throws.
XlsxWorkbook::XlsxWorkbook() : m_state(std::make_unique<State>()) {
  if (!m_state->folder.isValid()) WorkbookFailure("temporary folder");
  m_state->file = QFile::encodeName(m_state->folder.filePath(QStringLiteral("book.xlsx")));
  m_state->folderName = QFile::encodeName(m_state->folder.path());
  lxw_workbook_options options{};
  // Rows go to the file as they are written: memory stays small for any worksheet.
  options.constant_memory = LXW_TRUE;
  // Points into folderName, which State keeps for as long as the workbook.
  options.tmpdir = m_state->folderName.data();
  options.use_zip64 = LXW_TRUE;
  m_state->workbook = workbook_new_opt(m_state->file.constData(), &options);
  if (m_state->workbook == nullptr) WorkbookFailure("workbook");
}

XlsxWorkbook::~XlsxWorkbook() {
  // A workbook not saved is closed into its own folder, which goes with it.
  if (m_state->workbook != nullptr) workbook_close(m_state->workbook);
}

void XlsxWorkbook::AddSheet(const QString& name) {
  m_state->sheet = workbook_add_worksheet(m_state->workbook, name.toUtf8().constData());
  if (m_state->sheet == nullptr) WorkbookFailure("worksheet");
}

// Row and column count from 0 and must lie within the sheet, as the casts to the library's
// unsigned types check nothing.
void XlsxWorkbook::WriteNumber(int row, int column, double value) {
  Check(worksheet_write_number(m_state->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                               value, nullptr));
}

void XlsxWorkbook::WriteText(int row, int column, QStringView text) {
  // An empty text leaves the cell out of the file.
  if (text.isEmpty()) return;
  m_state->text = text.toUtf8().toStdString();
  Check(worksheet_write_string(m_state->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                               m_state->text.c_str(), nullptr));
}

void XlsxWorkbook::SetColumnWidth(int first, int last, double width) {
  Check(worksheet_set_column(m_state->sheet, static_cast<lxw_col_t>(first), static_cast<lxw_col_t>(last),
                             width, nullptr));
}

void XlsxWorkbook::Save(const QString& path, const TextSettings& settings) {
  TextFile out(settings.codePage);
  out.CreateForWriting(path, TextFile::Replace::WhenComplete);
  WriteTo(out);
  out.CloseTextFile();
}

void XlsxWorkbook::WriteTo(TextFile& out) {
  // workbook_close frees the workbook even when it fails, so the pointer is cleared first;
  // otherwise the destructor would close it a second time.
  lxw_workbook* workbook = std::exchange(m_state->workbook, nullptr);
  Check(workbook_close(workbook));
  QFile written(QFile::decodeName(m_state->file));
  if (!written.open(QIODevice::ReadOnly)) WorkbookFailure("read back");
  while (!written.atEnd()) {
    const QByteArray block = written.read(1 << 20);
    // An empty block before the end means a failed read; without this the loop would not end.
    if (block.isEmpty()) WorkbookFailure("read back");
    out.WriteEncoded(std::string_view(block.constData(), static_cast<std::size_t>(block.size())));
  }
}

void RequireXlsxRoom(int observations, int variables) {
  // One sheet row is kept for the variable labels.
  if (variables > kXlsxColumns || observations > kXlsxRows - 1) {
    throw std::runtime_error(QStringLiteral("Excel のシートに入るのは %1 変数、%2 観測値までです")
                                 .arg(kXlsxColumns)
                                 .arg(kXlsxRows - 1)
                                 .toStdString());
  }
}

namespace {

// The number a cell's whole text is, with the decimal separator or "."; false for any other text.
bool CellNumber(QStringView text, QChar separator, double& number) {
  char digits[64];
  const qsizetype length = text.size();
  if (length == 0 || length >= static_cast<qsizetype>(sizeof digits)) return false;
  for (qsizetype i = 0; i < length; ++i) {
    char16_t c = text[i].unicode();
    if (c == separator.unicode()) c = u'.';
    if (c >= 0x80) return false;
    digits[i] = static_cast<char>(c);
  }
  const std::from_chars_result end = std::from_chars(digits, digits + length, number);
  // Leftover characters, overflow such as "1e999", "inf" and "nan" all give false.
  return end.ec == std::errc() && end.ptr == digits + length && std::isfinite(number);
}

} // namespace

void ExportXlsxFile(const Worksheet& sheet, const QString& path, const TextSettings& settings) {
  const int variables = sheet.ColCount() - 1;
  const int observations = sheet.RowCount() - 2;
  RequireXlsxRoom(observations, variables);
  XlsxWorkbook book;
  book.AddSheet(QStringLiteral("データ"));
  CellBuffer buffer;
  for (int row = 1; row <= observations + 1; ++row) {
    for (int k = 1; k <= variables; ++k) {
      // The view may lie in buffer, so it is used up before the next cell is fetched.
      const QStringView text = sheet.CellView(k, row, buffer);
      double number = 0;
      // Labels (row 1) stay text even when they read as numbers; grid cell (1, 1) lands in A1 and
      // (3, 2) in C2.
      if (row >= 2 && CellNumber(text, settings.decimalSeparator, number)) {
        book.WriteNumber(row - 1, k - 1, number);
      } else {
        book.WriteText(row - 1, k - 1, text);
      }
    }
  }
  book.Save(path, settings);
}

} // namespace alphacalc
