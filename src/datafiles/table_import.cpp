/*
 * Gathers the cells of an imported file in a worksheet of its own and moves that over the caller's
 * sheet as the last step. Numbers become text through a cache keyed by their bits. Each cell that
 * isn't empty first extends the table, which checks the limits and available memory, and is then
 * stored. Reserve may make the room ahead, before the cells come; Finish comes last, since it
 * gives the sheet away.
 */
#include "datafiles/table_import.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "datafiles/data_file_errors.h"
#include "textio/errors.h"
#include "worksheet/cell_numbers.h"
#include "worksheet/import_stage.h"

namespace alphacalc {

namespace {

template <typename Number> QLatin1StringView ShortestText(Number value, char* buffer) {
  // The result's error code needs no check: the longest shortest text of a double has 24
  // characters, such as -2.2250738585072014e-308.
  const std::to_chars_result end = std::to_chars(buffer, buffer + 32, value);
  return QLatin1StringView(buffer, end.ptr - buffer);
}

} // namespace

QLatin1StringView NumberText(double value, char* buffer) {
  return ShortestText(value, buffer);
}

QLatin1StringView NumberText(float value, char* buffer) {
  return ShortestText(value, buffer);
}

template <typename Number>
QLatin1StringView NumberTexts::Kept(RecentCache<std::uint64_t, Rendering, kBits>& cache, std::uint64_t key,
                                    Number value) {
  const Rendering& kept = cache.Get(key, [value] {
    Rendering rendering;
    rendering.length = static_cast<unsigned char>(NumberText(value, rendering.text).size());
    return rendering;
  });
  return QLatin1StringView(kept.text, kept.length);
}

QLatin1StringView NumberTexts::Of(double value) {
  // The key is the bit pattern, not the value, so 0.0 and -0.0, which compare equal, keep their
  // own texts "0" and "-0".
  return Kept(m_doubles, std::bit_cast<std::uint64_t>(value), value);
}

QLatin1StringView NumberTexts::Of(float value) {
  return Kept(m_floats, std::bit_cast<std::uint32_t>(value), value);
}

OpenedFile::OpenedFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) throw InputOutputError(InputOutputError::CodeForErrno(errno, path), path);
  struct stat status {};
  // A constructor that throws runs no destructor, so the descriptor is closed here; errno is read
  // first because close may change it.
  if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    const int err = S_ISDIR(status.st_mode) ? EISDIR : errno;
    ::close(m_fd);
    throw InputOutputError(InputOutputError::CodeForErrno(err, path), path);
  }
  m_size = static_cast<std::size_t>(status.st_size);
}

OpenedFile::~OpenedFile() {
  ::close(m_fd);
}

void ThrowUnreadableFile(const QString& path, const QString& what) {
  throw UnreadableFileError(path, what);
}

ImportedTable::ImportedTable(const Worksheet& current, int threads) : m_threads(threads) {
  const long double memory = PhysicalMemory();
  // With no known memory size the default of 1e30 bytes stays, and no table within the row and
  // column limits is refused.
  if (memory > 0.0L) m_memory = memory;
  m_sheet.SetCell(0, 0, current.Cell(0, 0));
  m_sheet.SetCell(0, 1, current.Cell(0, 1));
  m_sheet.SetSelection(current.Col(), current.Row());
}

void ImportedTable::ExtendFurther(int columns, int rows) {
  // Checked first, so that the int sums below cannot overflow.
  if (columns > kMaxColumns || rows > kMaxRows) throw std::bad_alloc();
  m_columns = std::max(m_columns, columns);
  m_rows = std::max(m_rows, rows);
  // A sparse sheet of a few kilobytes can place cells far apart, and every column the store
  // keeps reaches its last cell: a table whose store could exceed the machine's memory is
  // refused before it is allocated, as a failed allocation is.
  const long double store = (static_cast<long double>(m_columns) + 1) * (m_rows + 1) * sizeof(std::uint64_t);
  if (store > m_memory) throw std::bad_alloc();
}

void ImportedTable::Reserve(int columns, int rows, std::uint64_t bytes) {
  // A refusal here is silent and leaves the table's extent alone: Reserve only saves time.
  if (columns < 1 || rows < 1 || columns > kMaxColumns || rows > kMaxRows) return;
  // Each column's room holds a few rows more than asked (Worksheet::ReserveRows).
  if (static_cast<long double>(columns) * (rows + 16.0L) > static_cast<long double>(bytes)) return;
  // A store beyond the machine's memory is not made ahead: the rows, when they come, are refused.
  const long double store = (static_cast<long double>(columns) + 1) * (rows + 1) * sizeof(std::uint64_t);
  if (store > m_memory) return;
  m_sheet.SetColCount(columns + 1);
  // The old sizer goes before a new one is made over the same sheet.
  m_sizer.reset();
  m_sizer = std::make_unique<StoreSizer>(m_sheet, m_threads, rows, rows);
  m_sizedRows = rows;
}

void ImportedTable::Set(int column, int row, QStringView text) {
  if (text.isEmpty()) return;
  Grow(column, row);
  // Sheet column 0 and row 0 hold titles, so the file's cell (0, 0) goes to (1, 1).
  m_sheet.SetCell(column + 1, row + 1, text);
}

void ImportedTable::Finish(Worksheet& sheet) {
  m_sizer.reset();
  const int variables = std::max(m_columns, 1);
  // Five file rows give 4 observations and 6 sheet rows: titles, labels and the observations.
  const int observations = std::max(m_rows - 1, 1);
  SetImportedVariables(m_sheet, variables);
  m_sheet.SetRowCount(observations + 2);
  for (int j = 1; j <= observations; ++j)
    m_sheet.SetImportedObservationTitle(j);
  sheet = std::move(m_sheet);
}

} // namespace alphacalc
