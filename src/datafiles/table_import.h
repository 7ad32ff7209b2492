#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include "base/recent_cache.h"
#include "worksheet/import_stage.h"
#include "worksheet/worksheet.h"

// What the imports of other programs' files (statistics files, spreadsheets) share: the file's
// table, its first row the labels and every further row one observation, laid out in a worksheet
// exactly as the CSV import lays out a file of the same lines, and put in place only once the
// whole file has been read, so that a file that fails leaves the worksheet as it was.
namespace alphacalc {

// The text a number of the file becomes: the shortest that reads back to the same value
// (std::to_chars): 3 -> "3", 2.5 -> "2.5", 0.1 -> "0.1". Written into buffer, which must hold 32
// characters; a float is written as the shortest text of the float.
QLatin1StringView NumberText(double value, char* buffer);
QLatin1StringView NumberText(float value, char* buffer);

// NumberText of the numbers met last, kept (a RecentCache): the shortest rendering costs several
// times a look-up. A text stays valid until the next one of the same kind is asked for.
class NumberTexts {
 public:
  QLatin1StringView Of(double value);
  QLatin1StringView Of(float value);

 private:
  struct Rendering {
    char text[32];
    unsigned char length;
  };
  static constexpr int kBits = 8;
  template <typename Number>
  static QLatin1StringView Kept(RecentCache<std::uint64_t, Rendering, kBits>& cache, std::uint64_t key,
                                Number value);

  RecentCache<std::uint64_t, Rendering, kBits> m_doubles;
  RecentCache<std::uint64_t, Rendering, kBits> m_floats;
};

// A regular file opened for reading; a file that cannot be opened (or a folder) raises
// InputOutputError as the text files do.
class OpenedFile {
 public:
  explicit OpenedFile(const QString& path);
  ~OpenedFile();
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  int Descriptor() const { return m_fd; }
  std::size_t Size() const { return m_size; }

 private:
  int m_fd;
  std::size_t m_size = 0;
};

// Raises UnreadableFileError: the file is damaged, truncated or not of the format its name says.
[[noreturn]] void ThrowUnreadableFile(const QString& path, const QString& what);

class ImportedTable {
 public:
  // The rows and columns a file may hold at most (those of a worksheet's int counts).
  static constexpr int kMaxColumns = 1 << 24;
  static constexpr int kMaxRows = (1 << 30);

  // A table whose worksheet keeps the titles of the current worksheet's corner and label row.
  // threads: the import's (base/thread_count.h), for the store's room made ahead (StoreSizer).
  ImportedTable(const Worksheet& current, int threads);

  // The table has at least columns columns and rows rows (the label row included), empty cells
  // where nothing is set.
  void Extend(int columns, int rows) {
    if (columns > m_columns || rows > m_rows) ExtendFurther(columns, rows);
  }
  // Room for rows rows of columns columns, as a file states them, made at once when the file's
  // bytes (of its data, as many as it says it holds) could hold that many values, a byte each at
  // least; otherwise, so that a damaged count allocates nothing, the columns grow as the cells
  // come. Rows beyond the count (a file that stated too few) grow them in the same way.
  void Reserve(int columns, int rows, std::uint64_t bytes);

  // The text of the cell in column (0 = variable 1) and row (0 = the labels); an empty text
  // leaves the cell empty and the table's extent as it is.
  void Set(int column, int row, QStringView text);
  void Set(int column, int row, QLatin1StringView text) {
    if (text.isEmpty()) return;
    Grow(column, row);
    m_sheet.SetCell(column + 1, row + 1, text);
  }
  // The cell's text is the number's NumberText.
  template <typename Number> void SetNumber(int column, int row, Number value) {
    Set(column, row, m_numbers.Of(value));
  }

  int Columns() const { return m_columns; }
  int Rows() const { return m_rows; }

  // Lays the table out (at least one variable and one observation, as a CSV file of these lines
  // gives: the CSV of no variables is a file of empty lines, of no observations the label line
  // alone) and replaces sheet with it.
  void Finish(Worksheet& sheet);

 private:
  void ExtendFurther(int columns, int rows);
  void Grow(int column, int row) {
    Extend(column + 1, row + 1);
    if (m_sizer) {
      if (row < m_sizedRows) {
        m_sizer->Reach(row + 1);
      } else {
        m_sizer.reset();
      }
    }
  }

  Worksheet m_sheet;
  int m_columns = 0;
  int m_rows = 0;
  int m_threads;
  long double m_memory = 1.0e30L;
  std::unique_ptr<StoreSizer> m_sizer;
  int m_sizedRows = 0;
  NumberTexts m_numbers;
};

} // namespace alphacalc
