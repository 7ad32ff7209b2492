/*
 * Imports the data files of statistics packages by running ReadStat over a mapped file and
 * gathering what it reports in an ImportedTable. Metadata takes the stated counts, Variable the
 * column names and Value the cells, with one Reading as their shared context. A handler that fails
 * keeps its exception there and aborts the parse, and ImportStatisticsData raises it after freeing
 * the parser. The table's Finish is reached only when the parse ended without an error.
 */
#include "worksheet/readstat_import.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>

#include <readstat.h>

#include "worksheet/table_import.h"

namespace alphacalc {

namespace {

// ReadStat reads the file's bytes from memory through these handlers.
struct Bytes {
  const char* data;
  std::size_t size;
  // Stays within 0 to size: SeekBytes refuses a target outside that range and ReadBytes advances
  // by no more than what is left. The subtraction in ReadBytes therefore cannot wrap.
  std::size_t position = 0;
};

// The bytes are in memory before the parse begins, so there is nothing to open; 0 reports success.
int OpenBytes(const char*, void*) {
  return 0;
}

int CloseBytes(void*) {
  return 0;
}

// Moves to an offset counted from the start, the current position or the end. With 100 bytes and
// position 40, an offset of -50 from the current position gives -10, which is refused with -1 and
// leaves the position at 40. The end itself, 100, is a valid target.
readstat_off_t SeekBytes(readstat_off_t offset, readstat_io_flags_t whence, void* context) {
  auto* bytes = static_cast<Bytes*>(context);
  // Held in floating point so that adding an unsigned position or size to a signed offset can
  // neither wrap nor overflow before the range check.
  long double target = offset;
  if (whence == READSTAT_SEEK_CUR) target += static_cast<long double>(bytes->position);
  if (whence == READSTAT_SEEK_END) target += static_cast<long double>(bytes->size);
  if (target < 0 || target > static_cast<long double>(bytes->size)) return -1;
  bytes->position = static_cast<std::size_t>(target);
  return static_cast<readstat_off_t>(bytes->position);
}

// Gives a short count near the end and 0 at the end. With 100 bytes and position 90, a request for
// 16 copies 10 and the next one copies none.
ssize_t ReadBytes(void* buffer, std::size_t count, void* context) {
  auto* bytes = static_cast<Bytes*>(context);
  const std::size_t n = std::min(count, bytes->size - bytes->position);
  // An empty file may have no data pointer, and memcpy must not be given null even for zero bytes.
  if (n > 0) std::memcpy(buffer, bytes->data + bytes->position, n);
  bytes->position += n;
  return static_cast<ssize_t>(n);
}

readstat_error_t UpdateBytes(long, readstat_progress_handler, void*, void*) {
  return READSTAT_OK;
}

// What the handlers fill; an exception of the worksheet (memory) is kept and raised again once
// ReadStat has returned, never thrown through its C frames.
struct Reading {
  ImportedTable table;
  // The number of bytes being parsed, against which Metadata weighs the counts in the header.
  std::size_t fileSize;
  std::exception_ptr failure;
  // Working space for NumberText, shared by the number cells of the whole parse.
  char buffer[32];
};

int Metadata(readstat_metadata_t* metadata, void* context) {
  auto* reading = static_cast<Reading*>(context);
  const long long variables = readstat_get_var_count(metadata);
  const long long rows = readstat_get_row_count(metadata);
  // A row count equal to kMaxRows is already too many, since the names take a row as well. A
  // negative row count is let through: no room is reserved then, and Value extends the table as
  // observations arrive.
  if (variables < 0 || variables >= ImportedTable::kMaxColumns || rows >= ImportedTable::kMaxRows)
    return READSTAT_HANDLER_ABORT;
  try {
    // A count the file's size backs (a value takes a byte at least, in a compressed file) is
    // given room at once; another grows step by step, so that a damaged header allocates little.
    if (variables > 0 && rows > 0) {
      // For example, 10 variables and 1000 observations are plausible from a file size of 10,000
      // bytes upward.
      const bool plausible =
          static_cast<long double>(variables) * rows <= static_cast<long double>(reading->fileSize);
      reading->table.Reserve(static_cast<int>(variables), static_cast<int>(rows) + 1, plausible);
    }
  } catch (...) {
    reading->failure = std::current_exception();
    return READSTAT_HANDLER_ABORT;
  }
  return READSTAT_HANDLER_OK;
}

int Variable(int index, readstat_variable_t* variable, const char*, void* context) {
  auto* reading = static_cast<Reading*>(context);
  // The index is checked here again, so the table's limit does not depend on the header's count
  // being true.
  if (index < 0 || index >= ImportedTable::kMaxColumns) return READSTAT_HANDLER_ABORT;
  try {
    const char* name = readstat_variable_get_name(variable);
    // Extended even when there is no name or no observation, so that the column exists in the
    // table.
    reading->table.Extend(index + 1, 1);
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
  // The limit on observations is one lower than kMaxRows because each is stored one row further
  // down: observation 0 goes to row 1, below the names.
  if (observation < 0 || observation >= ImportedTable::kMaxRows - 1 || column < 0 ||
      column >= ImportedTable::kMaxColumns)
    return READSTAT_HANDLER_ABORT;
  const int row = observation + 1;
  try {
    // Done before the test for a missing value, so that an observation made up of missing values
    // still gets its row.
    reading->table.Extend(column + 1, row + 1);
    // This covers the values the file declares missing for the variable as well as the format's
    // own missing values. The cell is left unset, as it is for an empty string below.
    if (readstat_value_is_missing(value, variable)) return READSTAT_HANDLER_OK;
    ImportedTable& table = reading->table;
    switch (readstat_value_type(value)) {
    case READSTAT_TYPE_STRING:
    case READSTAT_TYPE_STRING_REF:
      if (const char* text = readstat_string_value(value); text != nullptr && *text != '\0') {
        const std::size_t length = std::strlen(text);
        // Bytes below 0x80 mean the same in Latin-1 and UTF-8, so such text can go in as a Latin-1
        // view without being converted to a QString first. The scan stops at the first other byte.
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
    // The integer types have at most 32 bits, so a double holds each of their values exactly.
    case READSTAT_TYPE_INT8:
      table.Set(column, row, NumberText(static_cast<double>(readstat_int8_value(value)), reading->buffer));
      break;
    case READSTAT_TYPE_INT16:
      table.Set(column, row, NumberText(static_cast<double>(readstat_int16_value(value)), reading->buffer));
      break;
    case READSTAT_TYPE_INT32:
      table.Set(column, row, NumberText(static_cast<double>(readstat_int32_value(value)), reading->buffer));
      break;
    case READSTAT_TYPE_FLOAT:
      table.Set(column, row, NumberText(readstat_float_value(value), reading->buffer));
      break;
    case READSTAT_TYPE_DOUBLE:
      table.Set(column, row, NumberText(readstat_double_value(value), reading->buffer));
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
  // The bytes come from memory, so these errors point to content that ends too soon or refers
  // beyond its end, not to a disk fault.
  case READSTAT_ERROR_OPEN:
  case READSTAT_ERROR_READ:
  case READSTAT_ERROR_SEEK:
    return QStringLiteral("ファイルが途中で終わっているか、壊れています");
  case READSTAT_ERROR_MALLOC:
    return QStringLiteral("メモリが不足しています");
  // A handler also aborts after keeping an exception, but that one is raised before this text is
  // looked up. What remains is a count or an index outside the table's limits.
  case READSTAT_ERROR_USER_ABORT:
    return QStringLiteral("変数または観測値の数がワークシートに入りません");
  case READSTAT_ERROR_UNSUPPORTED_COMPRESSION:
    return QStringLiteral("この圧縮方式には対応していません");
  case READSTAT_ERROR_UNSUPPORTED_CHARSET:
  case READSTAT_ERROR_CONVERT:
  case READSTAT_ERROR_CONVERT_BAD_STRING:
  case READSTAT_ERROR_CONVERT_SHORT_STRING:
  case READSTAT_ERROR_CONVERT_LONG_STRING:
    return QStringLiteral("文字コードを変換できません");
  case READSTAT_ERROR_UNSUPPORTED_FILE_FORMAT_VERSION:
    return QStringLiteral("このバージョンのファイル形式には対応していません");
  default:
    return QStringLiteral("ファイルの形式が正しくないか、壊れています");
  }
}

} // namespace

void ImportStatisticsData(Worksheet& sheet, StatisticsFormat format, const char* data, std::size_t size,
                          const QString& path) {
  Bytes bytes{data, size};
  Reading reading{ImportedTable(sheet), size, nullptr, {}};
  readstat_parser_t* parser = readstat_parser_init();
  if (parser == nullptr) throw std::bad_alloc();
  readstat_set_open_handler(parser, OpenBytes);
  readstat_set_close_handler(parser, CloseBytes);
  readstat_set_seek_handler(parser, SeekBytes);
  readstat_set_read_handler(parser, ReadBytes);
  readstat_set_update_handler(parser, UpdateBytes);
  // There are two contexts: the input handlers receive bytes, while the data handlers receive the
  // reading passed to the parse call.
  readstat_set_io_ctx(parser, &bytes);
  // Variable and Value decode names and strings as UTF-8, so they depend on this setting whatever
  // encoding the file uses.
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
  // The parser has no owner that frees it on an exception. The handlers catch theirs, so control
  // comes through here before anything is thrown.
  readstat_parser_free(parser);
  // Checked before error, because a kept exception also makes the parse return an abort, which
  // would otherwise be reported as too many variables or observations.
  if (reading.failure) std::rethrow_exception(reading.failure);
  if (error != READSTAT_OK) ThrowUnreadableFile(path, ErrorText(error));
  reading.table.Finish(sheet);
}

namespace {

void ImportStatisticsFile(Worksheet& sheet, StatisticsFormat format, const QString& path) {
  // The mapping has to outlive the parse, since ReadBytes copies straight from it.
  const MappedFile file(path);
  ImportStatisticsData(sheet, format, file.data(), file.size(), path);
}

} // namespace

// The text settings go unused here and in the importers below; ReadStat deals with the encoding of
// the file's strings.
void ImportSavFile(Worksheet& sheet, const QString& path, const TextSettings&) {
  ImportStatisticsFile(sheet, StatisticsFormat::Sav, path);
}

void ImportPorFile(Worksheet& sheet, const QString& path, const TextSettings&) {
  ImportStatisticsFile(sheet, StatisticsFormat::Por, path);
}

void ImportDtaFile(Worksheet& sheet, const QString& path, const TextSettings&) {
  ImportStatisticsFile(sheet, StatisticsFormat::Dta, path);
}

void ImportSas7bdatFile(Worksheet& sheet, const QString& path, const TextSettings&) {
  ImportStatisticsFile(sheet, StatisticsFormat::Sas7bdat, path);
}

void ImportXportFile(Worksheet& sheet, const QString& path, const TextSettings&) {
  ImportStatisticsFile(sheet, StatisticsFormat::Xport, path);
}

} // namespace alphacalc
