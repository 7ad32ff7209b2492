#pragma once

#include <cstddef>
#include <memory>

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include "worksheet/import.h"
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

// A file's whole content, mapped into memory for a reader that takes bytes; a file that cannot
// be opened raises InputOutputError as the text files do.
class MappedFile {
 public:
  explicit MappedFile(const QString& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const char* data() const { return m_data; }
  std::size_t size() const { return m_size; }

 private:
  const char* m_data = "";
  std::size_t m_size = 0;
  void* m_mapping = nullptr;
};

// The error of a file that is damaged, truncated or not of the format its name says:
// "ファイル PATH を読み込めません: WHAT".
[[noreturn]] void ThrowUnreadableFile(const QString& path, const QString& what);

class ImportedTable {
 public:
  // The rows and columns a file may hold at most (those of a worksheet's int counts).
  static constexpr int kMaxColumns = 1 << 24;
  static constexpr int kMaxRows = (1 << 30);

  // A table whose worksheet keeps the titles of the current worksheet's corner and label row.
  explicit ImportedTable(const Worksheet& current);

  // The table has at least columns columns and rows rows (the label row included), empty cells
  // where nothing is set.
  void Extend(int columns, int rows);
  // Room for rows rows of columns columns, made ahead at once when plausible (a count the file
  // states and its size backs), otherwise in steps as the rows are reached.
  void Reserve(int columns, int rows, bool plausible);

  // The text of the cell in column (0 = variable 1) and row (0 = the labels); an empty text
  // leaves the cell empty and the table's extent as it is.
  void Set(int column, int row, QStringView text);
  void Set(int column, int row, QLatin1StringView text);

  int Columns() const { return m_columns; }
  int Rows() const { return m_rows; }

  // Lays the table out (at least one variable and one observation, as a CSV file of these lines
  // gives: the CSV of no variables is a file of empty lines, of no observations the label line
  // alone) and replaces sheet with it.
  void Finish(Worksheet& sheet);

 private:
  void Grow(int column, int row);

  Worksheet m_sheet;
  int m_columns = 0;
  int m_rows = 0;
  long double m_memory = 1.0e30L;
  std::unique_ptr<StoreSizer> m_sizer;
};

} // namespace alphacalc
