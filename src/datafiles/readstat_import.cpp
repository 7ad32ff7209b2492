#include "datafiles/readstat_import.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>
#include <vector>

#include <readstat.h>
#include <unistd.h>

#include <QCoreApplication>

#include "datafiles/table_import.h"

namespace alphacalc {

namespace {

enum class StatisticsFormat { Sav, Por, Dta, Sas7bdat, Xport };

// ReadStat reads the file through these handlers, from the file opened (and its errors reported)
// as the other imports open theirs. Read, not mapped: a mapping would add the whole file to the
// import's memory and fault it in page by page. ReadStat asks for a few bytes at a time (a row,
// a value), so the reads go through a buffer.
class BufferedFile {
 public:
  explicit BufferedFile(const QString& path) : m_file(path), m_buffer(kBufferSize) {}

  std::size_t Size() const { return m_file.Size(); }

  readstat_off_t Seek(readstat_off_t offset, readstat_io_flags_t whence) {
    long double target = offset;
    if (whence == READSTAT_SEEK_CUR) target += static_cast<long double>(Position());
    if (whence == READSTAT_SEEK_END) target += static_cast<long double>(m_file.Size());
    if (target < 0 || target > static_cast<long double>(m_file.Size())) return -1;
    const auto position = static_cast<std::size_t>(target);
    // A seek within the bytes buffered keeps them.
    if (position >= m_start && position <= m_start + m_filled) {
      m_next = position - m_start;
    } else {
      m_start = position;
      m_filled = m_next = 0;
    }
    return static_cast<readstat_off_t>(position);
  }

  ssize_t Read(char* out, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
      if (m_next == m_filled && !Fill()) return m_failed ? -1 : static_cast<ssize_t>(done);
      const std::size_t n = std::min(count - done, m_filled - m_next);
      std::memcpy(out + done, m_buffer.data() + m_next, n);
      m_next += n;
      done += n;
    }
    return static_cast<ssize_t>(done);
  }

 private:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 18;

  std::size_t Position() const { return m_start + m_next; }

  // The bytes from the current position on; false at the file's end or on a failed read.
  bool Fill() {
    m_start += m_filled;
    m_filled = m_next = 0;
    for (;;) {
      const ssize_t n =
          ::pread(m_file.Descriptor(), m_buffer.data(), m_buffer.size(), static_cast<off_t>(m_start));
      if (n < 0 && errno == EINTR) continue;
      m_failed = n < 0;
      if (n <= 0) return false;
      m_filled = static_cast<std::size_t>(n);
      return true;
    }
  }

  OpenedFile m_file;
  std::vector<char> m_buffer;
  std::size_t m_start = 0;  // the file position of m_buffer[0]
  std::size_t m_filled = 0; // the bytes of the buffer read from the file
  std::size_t m_next = 0;   // the next byte to give
  bool m_failed = false;
};

int OpenBytes(const char*, void*) {
  return 0;
}

int CloseBytes(void*) {
  return 0;
}

readstat_off_t SeekBytes(readstat_off_t offset, readstat_io_flags_t whence, void* context) {
  return static_cast<BufferedFile*>(context)->Seek(offset, whence);
}

ssize_t ReadBytes(void* buffer, std::size_t count, void* context) {
  return static_cast<BufferedFile*>(context)->Read(static_cast<char*>(buffer), count);
}

readstat_error_t UpdateBytes(long, readstat_progress_handler, void*, void*) {
  return READSTAT_OK;
}

// What the handlers fill; an exception of the worksheet (memory) is kept and raised again once
// ReadStat has returned, never thrown through its C frames.
struct Reading {
  ImportedTable table;
  std::size_t fileSize;
  std::exception_ptr failure;
  // By variable index: whether the file declares user-missing values of the variable (SPSS).
  std::vector<char> declaresMissing;
};

int Metadata(readstat_metadata_t* metadata, void* context) {
  auto* reading = static_cast<Reading*>(context);
  const long long variables = readstat_get_var_count(metadata);
  const long long rows = readstat_get_row_count(metadata);
  if (variables < 0 || variables >= ImportedTable::kMaxColumns || rows >= ImportedTable::kMaxRows)
    return READSTAT_HANDLER_ABORT;
  try {
    // A value takes a byte of the file at least (in a compressed file).
    if (variables > 0 && rows > 0)
      reading->table.Reserve(static_cast<int>(variables), static_cast<int>(rows) + 1, reading->fileSize);
  } catch (...) {
    reading->failure = std::current_exception();
    return READSTAT_HANDLER_ABORT;
  }
  return READSTAT_HANDLER_OK;
}

int Variable(int index, readstat_variable_t* variable, const char*, void* context) {
  auto* reading = static_cast<Reading*>(context);
  if (index < 0 || index >= ImportedTable::kMaxColumns) return READSTAT_HANDLER_ABORT;
  try {
    const char* name = readstat_variable_get_name(variable);
    reading->table.Extend(index + 1, 1);
    auto& declares = reading->declaresMissing;
    if (declares.size() <= static_cast<std::size_t>(index))
      declares.resize(static_cast<std::size_t>(index) + 1, 1);
    declares[static_cast<std::size_t>(index)] = readstat_variable_get_missing_ranges_count(variable) > 0;
    if (name != nullptr) reading->table.Set(index, 0, QString::fromUtf8(name));
  } catch (...) {
    reading->failure = std::current_exception();
    return READSTAT_HANDLER_ABORT;
  }
  return READSTAT_HANDLER_OK;
}

int Value(int observation, readstat_variable_t* variable, readstat_value_t value, void* context) {
  auto* reading = static_cast<Reading*>(context);
  const int column = readstat_variable_get_index(variable);
  if (observation < 0 || observation >= ImportedTable::kMaxRows - 1 || column < 0 ||
      column >= ImportedTable::kMaxColumns)
    return READSTAT_HANDLER_ABORT;
  const int row = observation + 1;
  ImportedTable& table = reading->table;
  try {
    table.Extend(column + 1, row + 1);
    // The value's own fields, read here rather than through ReadStat's accessors (each of which
    // copies the value and costs more than the rest of a cell's import): missing as
    // readstat_value_is_missing tells it, a value of its type as readstat_*_value gives it.
    if (value.is_system_missing || value.is_tagged_missing) return READSTAT_HANDLER_OK;
    const auto& declares = reading->declaresMissing;
    if ((static_cast<std::size_t>(column) >= declares.size() || declares[static_cast<std::size_t>(column)]) &&
        readstat_value_is_defined_missing(value, variable))
      return READSTAT_HANDLER_OK;
    switch (value.type) {
    case READSTAT_TYPE_STRING:
    case READSTAT_TYPE_STRING_REF:
      if (const char* text = value.v.string_value; text != nullptr && *text != '\0') {
        const std::size_t length = std::strlen(text);
        bool ascii = true;
        for (std::size_t i = 0; i < length && ascii; ++i)
          ascii = static_cast<unsigned char>(text[i]) < 0x80;
        if (ascii) {
          table.Set(column, row, QLatin1StringView(text, static_cast<qsizetype>(length)));
        } else {
          table.Set(column, row, QString::fromUtf8(text, static_cast<qsizetype>(length)));
        }
      }
      break;
    case READSTAT_TYPE_INT8:
      table.SetNumber(column, row, static_cast<double>(value.v.i8_value));
      break;
    case READSTAT_TYPE_INT16:
      table.SetNumber(column, row, static_cast<double>(value.v.i16_value));
      break;
    case READSTAT_TYPE_INT32:
      table.SetNumber(column, row, static_cast<double>(value.v.i32_value));
      break;
    case READSTAT_TYPE_FLOAT:
      table.SetNumber(column, row, value.v.float_value);
      break;
    case READSTAT_TYPE_DOUBLE:
      table.SetNumber(column, row, value.v.double_value);
      break;
    }
  } catch (...) {
    reading->failure = std::current_exception();
    return READSTAT_HANDLER_ABORT;
  }
  return READSTAT_HANDLER_OK;
}

// ReadStat's errors in the words of the error box.
QString ErrorText(readstat_error_t error) {
  switch (error) {
  case READSTAT_ERROR_OPEN:
  case READSTAT_ERROR_READ:
  case READSTAT_ERROR_SEEK:
    return QCoreApplication::translate("alphacalc::DataFiles",
                                       "ファイルが途中で終わっているか、壊れています");
  case READSTAT_ERROR_MALLOC:
    return QCoreApplication::translate("alphacalc::DataFiles", "メモリが不足しています");
  case READSTAT_ERROR_USER_ABORT:
    return QCoreApplication::translate("alphacalc::DataFiles",
                                       "変数または観測値の数がワークシートに入りません");
  case READSTAT_ERROR_UNSUPPORTED_COMPRESSION:
    return QCoreApplication::translate("alphacalc::DataFiles", "この圧縮方式には対応していません");
  case READSTAT_ERROR_UNSUPPORTED_CHARSET:
  case READSTAT_ERROR_CONVERT:
  case READSTAT_ERROR_CONVERT_BAD_STRING:
  case READSTAT_ERROR_CONVERT_SHORT_STRING:
  case READSTAT_ERROR_CONVERT_LONG_STRING:
    return QCoreApplication::translate("alphacalc::DataFiles", "文字コードを変換できません");
  case READSTAT_ERROR_UNSUPPORTED_FILE_FORMAT_VERSION:
    return QCoreApplication::translate("alphacalc::DataFiles",
                                       "このバージョンのファイル形式には対応していません");
  default:
    return QCoreApplication::translate("alphacalc::DataFiles", "ファイルの形式が正しくないか、壊れています");
  }
}

} // namespace

namespace {

void ImportStatisticsFile(Worksheet& sheet, StatisticsFormat format, const QString& path, int threads) {
  BufferedFile file(path);
  Reading reading{ImportedTable(sheet, threads), file.Size(), nullptr, {}};
  readstat_parser_t* parser = readstat_parser_init();
  if (parser == nullptr) throw std::bad_alloc();
  readstat_set_open_handler(parser, OpenBytes);
  readstat_set_close_handler(parser, CloseBytes);
  readstat_set_seek_handler(parser, SeekBytes);
  readstat_set_read_handler(parser, ReadBytes);
  readstat_set_update_handler(parser, UpdateBytes);
  readstat_set_io_ctx(parser, &file);
  readstat_set_handler_character_encoding(parser, "UTF-8");
  readstat_set_metadata_handler(parser, Metadata);
  readstat_set_variable_handler(parser, Variable);
  readstat_set_value_handler(parser, Value);
  readstat_error_t error = READSTAT_OK;
  switch (format) {
  case StatisticsFormat::Sav:
    error = readstat_parse_sav(parser, "", &reading);
    break;
  case StatisticsFormat::Por:
    error = readstat_parse_por(parser, "", &reading);
    break;
  case StatisticsFormat::Dta:
    error = readstat_parse_dta(parser, "", &reading);
    break;
  case StatisticsFormat::Sas7bdat:
    error = readstat_parse_sas7bdat(parser, "", &reading);
    break;
  case StatisticsFormat::Xport:
    error = readstat_parse_xport(parser, "", &reading);
    break;
  }
  readstat_parser_free(parser);
  if (reading.failure) std::rethrow_exception(reading.failure);
  if (error != READSTAT_OK) ThrowUnreadableFile(path, ErrorText(error));
  reading.table.Finish(sheet);
}

} // namespace

void ImportSavFile(Worksheet& sheet, const QString& path, const TextSettings&, int threads) {
  ImportStatisticsFile(sheet, StatisticsFormat::Sav, path, threads);
}

void ImportPorFile(Worksheet& sheet, const QString& path, const TextSettings&, int threads) {
  ImportStatisticsFile(sheet, StatisticsFormat::Por, path, threads);
}

void ImportDtaFile(Worksheet& sheet, const QString& path, const TextSettings&, int threads) {
  ImportStatisticsFile(sheet, StatisticsFormat::Dta, path, threads);
}

void ImportSas7bdatFile(Worksheet& sheet, const QString& path, const TextSettings&, int threads) {
  ImportStatisticsFile(sheet, StatisticsFormat::Sas7bdat, path, threads);
}

void ImportXportFile(Worksheet& sheet, const QString& path, const TextSettings&, int threads) {
  ImportStatisticsFile(sheet, StatisticsFormat::Xport, path, threads);
}

} // namespace alphacalc
