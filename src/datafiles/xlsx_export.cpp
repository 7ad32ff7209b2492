#include "datafiles/xlsx_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zip.h>

#include "datafiles/data_file_errors.h"
#include "textio/text_file.h"

namespace alphacalc {

struct XlsxWorkbook::State {
  QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/alphacalc-xlsx-XXXXXX")};
  QByteArray file;
  QByteArray folderName;
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  // The format of an empty cell written for the sheet's extent: that of a cell with no format.
  lxw_format* blank = nullptr;
  std::string text;
  // For each sheet, whether a number of it went into a formula (ExactValues).
  std::vector<bool> exactSheets;
};

namespace {

[[noreturn]] void WorkbookFailure(const char* what) {
  throw WorkbookError(QCoreApplication::translate("alphacalc::DataFiles", "Excel ファイルを作れません (%1)")
                          .arg(QString::fromUtf8(what)));
}

void Check(lxw_error error) {
  if (error != LXW_NO_ERROR) WorkbookFailure(lxw_strerror(error));
}

// libxlsxwriter writes a number's value with 16 significant digits, which a double may need 17
// of. Whether those 16 read back to the same double.
bool SixteenDigitsReadBack(double value) {
  if (!std::isfinite(value) || (value == std::trunc(value) && std::fabs(value) < 1e15)) return true;
  char text[32];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 15);
  double back = 0;
  std::from_chars(text, end.ptr, back);
  return back == value;
}

// The sheet XML with the exact numbers in place: a number whose 16 digits do not read back is
// written as a formula holding its shortest text beside the value rounded to 16 digits, and each
// "<f>TEXT</f><v>VALUE</v>" becomes "<v>TEXT</v>", a plain number. The workbooks write no other
// formula, and a text's "<" is escaped, so every "<f>" of a sheet is one of these.
class ExactValues {
 public:
  // Appends to out what the bytes become; a formula cut by the end of the bytes is completed by
  // the next ones. False for a formula longer than any number's text: not one of these.
  bool Feed(const char* data, std::size_t size, std::string& out) {
    static constexpr char kFormula[] = "<f>";
    std::size_t i = 0;
    while (i < size) {
      if (m_state == State::Copy) {
        if (m_matched == 0) {
          const void* open = std::memchr(data + i, '<', size - i);
          const std::size_t at =
              open ? static_cast<std::size_t>(static_cast<const char*>(open) - data) : size;
          out.append(data + i, at - i);
          i = at;
          if (i == size) break;
        }
        if (data[i] == kFormula[m_matched]) {
          ++i;
          if (++m_matched == 3) {
            m_state = State::Formula;
            m_matched = 0;
            m_text.clear();
          }
        } else {
          // Not a formula: what matched goes out as it was, and the byte is looked at afresh.
          out.append(kFormula, static_cast<std::size_t>(m_matched));
          m_matched = 0;
        }
      } else if (m_state == State::Formula) {
        const char c = data[i++];
        if (c == '<') {
          // "</f>", "<v>", the value, "</v>": two more tags open before the last one closes.
          m_state = State::Value;
          m_opened = 0;
        } else if (m_text.size() < 32) {
          m_text.push_back(c);
        } else {
          return false;
        }
      } else {
        const char c = data[i++];
        if (c == '<') {
          ++m_opened;
        } else if (c == '>' && m_opened == 2) {
          out.append("<v>").append(m_text).append("</v>");
          m_state = State::Copy;
        }
      }
    }
    return true;
  }

  // Whether the bytes fed so far end outside a formula.
  bool Complete() const { return m_state == State::Copy && m_matched == 0; }

 private:
  enum class State { Copy, Formula, Value };
  State m_state = State::Copy;
  int m_matched = 0;
  int m_opened = 0;
  std::string m_text;
};

// A sheet's XML as libzip reads it to write the archive again: the entry of the archive as it was,
// through ExactValues.
class ExactSheet {
 public:
  ExactSheet(zip_t* original, zip_uint64_t index, time_t mtime)
      : m_original(original), m_index(index), m_mtime(mtime) {
    zip_error_init(&m_error);
  }
  ~ExactSheet() {
    if (m_file != nullptr) zip_fclose(m_file);
    zip_error_fini(&m_error);
  }
  ExactSheet(const ExactSheet&) = delete;
  ExactSheet& operator=(const ExactSheet&) = delete;

  // No exception crosses libzip: running out of memory is its error.
  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* sheet = static_cast<ExactSheet*>(state);
    try {
      return sheet->Run(data, length, command);
    } catch (...) {
      return sheet->Fail(ZIP_ER_MEMORY);
    }
  }

 private:
  zip_int64_t Fail(int code) {
    zip_error_set(&m_error, code, 0);
    return -1;
  }

  zip_int64_t Run(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
    case ZIP_SOURCE_OPEN:
      m_file = zip_fopen_index(m_original, m_index, 0);
      if (m_file == nullptr) return Fail(ZIP_ER_READ);
      m_values = ExactValues();
      m_out.clear();
      m_taken = 0;
      m_ended = false;
      return 0;
    case ZIP_SOURCE_READ:
      return Read(static_cast<char*>(data), length);
    case ZIP_SOURCE_CLOSE:
      if (m_file != nullptr) zip_fclose(m_file);
      m_file = nullptr;
      return 0;
    case ZIP_SOURCE_STAT: {
      // The entry keeps the time it had. Its size is told ahead, so that the archive states it as
      // the writer's entries do, without a zip64 field where none is needed.
      if (!m_measured && !Measure()) return Fail(ZIP_ER_READ);
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->mtime = m_mtime;
      stat->size = m_size;
      stat->valid |= ZIP_STAT_MTIME | ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&m_error, data, length);
    case ZIP_SOURCE_FREE:
      delete this;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return Fail(ZIP_ER_OPNOTSUPP);
    }
  }

  // The size of the XML with the exact numbers: a pass over the entry as it was.
  bool Measure() {
    zip_file_t* file = zip_fopen_index(m_original, m_index, 0);
    if (file == nullptr) return false;
    ExactValues values;
    std::string out;
    m_size = 0;
    zip_int64_t n = 0;
    char block[1 << 16];
    bool fed = true;
    while (fed && (n = zip_fread(file, block, sizeof block)) > 0) {
      out.clear();
      fed = values.Feed(block, static_cast<std::size_t>(n), out);
      m_size += out.size();
    }
    zip_fclose(file);
    m_measured = fed && n == 0 && values.Complete();
    return m_measured;
  }

  zip_int64_t Read(char* data, zip_uint64_t length) {
    while (m_out.size() - m_taken < length && !m_ended) {
      if (m_taken > 0) {
        m_out.erase(0, m_taken);
        m_taken = 0;
      }
      char block[1 << 16];
      const zip_int64_t n = zip_fread(m_file, block, sizeof block);
      if (n < 0) return Fail(ZIP_ER_READ);
      if (n == 0) {
        if (!m_values.Complete()) return Fail(ZIP_ER_INCONS);
        m_ended = true;
      }
      if (!m_values.Feed(block, static_cast<std::size_t>(n), m_out)) return Fail(ZIP_ER_INCONS);
    }
    const std::size_t given = std::min<std::size_t>(m_out.size() - m_taken, length);
    std::memcpy(data, m_out.data() + m_taken, given);
    m_taken += given;
    return static_cast<zip_int64_t>(given);
  }

  zip_t* m_original;
  zip_uint64_t m_index;
  time_t m_mtime;
  zip_error_t m_error;
  zip_file_t* m_file = nullptr;
  ExactValues m_values;
  std::string m_out;
  std::size_t m_taken = 0;
  bool m_ended = false;
  bool m_measured = false;
  zip_uint64_t m_size = 0;
};

// Writes the archive at file again with the exact numbers in the sheets marked (numbered from 1
// in exactSheets' order, as libxlsxwriter names their entries); the other entries are copied as
// they are.
void WriteExactValues(const QByteArray& file, const std::vector<bool>& exactSheets) {
  int err = 0;
  zip_t* original = zip_open(file.constData(), ZIP_RDONLY, &err);
  if (original == nullptr) WorkbookFailure("exact values");
  zip_t* edited = zip_open(file.constData(), 0, &err);
  if (edited == nullptr) {
    zip_discard(original);
    WorkbookFailure("exact values");
  }
  bool ok = true;
  for (std::size_t sheet = 0; ok && sheet < exactSheets.size(); ++sheet) {
    if (!exactSheets[sheet]) continue;
    const std::string name = "xl/worksheets/sheet" + std::to_string(sheet + 1) + ".xml";
    const zip_int64_t index = zip_name_locate(original, name.c_str(), 0);
    zip_stat_t stat;
    ok = index >= 0 && zip_stat_index(original, static_cast<zip_uint64_t>(index), 0, &stat) == 0;
    if (!ok) break;
    auto* content = new ExactSheet(original, static_cast<zip_uint64_t>(index), stat.mtime);
    zip_source_t* source = zip_source_function(edited, ExactSheet::Callback, content);
    if (source == nullptr) {
      delete content;
      ok = false;
    } else if (zip_file_replace(edited, static_cast<zip_uint64_t>(index), source, 0) != 0) {
      zip_source_free(source);
      ok = false;
    } else {
      // Deflated as the writer deflates its entries, at zlib's default level, not libzip's slower 9
      // (libzip 1.7 drops a level given with the entry's own method, hence the default method).
      ok = zip_set_file_compression(edited, static_cast<zip_uint64_t>(index), ZIP_CM_DEFAULT, 6) == 0;
    }
  }
  ok = ok && zip_close(edited) == 0;
  if (!ok) zip_discard(edited);
  zip_discard(original);
  if (!ok) WorkbookFailure("exact values");
}

} // namespace

XlsxWorkbook::XlsxWorkbook() : m_state(std::make_unique<State>()) {
  if (!m_state->folder.isValid()) WorkbookFailure("temporary folder");
  m_state->file = QFile::encodeName(m_state->folder.filePath(QStringLiteral("book.xlsx")));
  m_state->folderName = QFile::encodeName(m_state->folder.path());
  lxw_workbook_options options{};
  // Rows go to the file as they are written: memory stays small for any worksheet.
  options.constant_memory = LXW_TRUE;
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
  m_state->exactSheets.push_back(false);
}

void XlsxWorkbook::WriteNumber(int row, int column, double value) {
  const auto at = static_cast<lxw_row_t>(row);
  const auto in = static_cast<lxw_col_t>(column);
  if (SixteenDigitsReadBack(value)) {
    Check(worksheet_write_number(m_state->sheet, at, in, value, nullptr));
    return;
  }
  char text[32];
  *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
  Check(worksheet_write_formula_num(m_state->sheet, at, in, text, nullptr, value));
  m_state->exactSheets.back() = true;
}

void XlsxWorkbook::WriteBlank(int row, int column) {
  if (m_state->blank == nullptr) m_state->blank = workbook_add_format(m_state->workbook);
  if (m_state->blank == nullptr) WorkbookFailure("format");
  Check(worksheet_write_blank(m_state->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                              m_state->blank));
}

void XlsxWorkbook::WriteText(int row, int column, QStringView text) {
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
  lxw_workbook* workbook = std::exchange(m_state->workbook, nullptr);
  Check(workbook_close(workbook));
  if (std::find(m_state->exactSheets.begin(), m_state->exactSheets.end(), true) != m_state->exactSheets.end())
    WriteExactValues(m_state->file, m_state->exactSheets);
  QFile written(QFile::decodeName(m_state->file));
  if (!written.open(QIODevice::ReadOnly)) WorkbookFailure("read back");
  while (!written.atEnd()) {
    const QByteArray block = written.read(1 << 20);
    if (block.isEmpty()) WorkbookFailure("read back");
    out.WriteEncoded(std::string_view(block.constData(), static_cast<std::size_t>(block.size())));
  }
}

void RequireXlsxRoom(int observations, int variables) {
  if (variables > kXlsxColumns || observations > kXlsxRows - 1) {
    throw WorkbookError(QCoreApplication::translate("alphacalc::DataFiles",
                                                    "Excel のシートに入るのは %1 変数、%2 観測値までです")
                            .arg(kXlsxColumns)
                            .arg(kXlsxRows - 1));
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
  return end.ec == std::errc() && end.ptr == digits + length && std::isfinite(number);
}

} // namespace

void ExportXlsxFile(const Worksheet& sheet, const QString& path, const TextSettings& settings) {
  const int variables = sheet.ColCount() - 1;
  const int observations = sheet.RowCount() - 2;
  RequireXlsxRoom(observations, variables);
  XlsxWorkbook book;
  book.AddSheet(QCoreApplication::translate("alphacalc::DataFiles", "データ"));
  CellBuffer buffer;
  for (int row = 1; row <= observations + 1; ++row) {
    for (int k = 1; k <= variables; ++k) {
      const QStringView text = sheet.CellView(k, row, buffer);
      double number = 0;
      if (row >= 2 && CellNumber(text, settings.decimalSeparator, number)) {
        book.WriteNumber(row - 1, k - 1, number);
      } else {
        book.WriteText(row - 1, k - 1, text);
      }
    }
  }
  // The sheet reaches as far as the worksheet: an empty last cell is there all the same, so that
  // trailing empty observations and variables come back.
  if (variables > 0 && sheet.CellView(variables, observations + 1, buffer).isEmpty())
    book.WriteBlank(observations, variables - 1);
  book.Save(path, settings);
}

} // namespace alphacalc
