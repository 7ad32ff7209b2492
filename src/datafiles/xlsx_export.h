#pragma once

#include <memory>

#include <QString>
#include <QStringView>

#include "textio/code_page.h"
#include "textio/text_file.h"
#include "worksheet/worksheet.h"

// Excel workbooks out, through libxlsxwriter.
namespace alphacalc {

// A workbook being written: sheets of numbers and texts, saved to a file as the text files
// replace theirs (an existing file is replaced only by the complete workbook; "-" is standard
// output). libxlsxwriter writes into a folder of its own first, which Save copies from.
class XlsxWorkbook {
 public:
  XlsxWorkbook();
  ~XlsxWorkbook();
  XlsxWorkbook(const XlsxWorkbook&) = delete;
  XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

  // Adds a sheet, which the writes that follow fill; rows and columns count from 0.
  void AddSheet(const QString& name);
  // A number reads back as the same double.
  void WriteNumber(int row, int column, double value);
  void WriteText(int row, int column, QStringView text);
  // An empty cell the sheet lists: it holds nothing, and the sheet reaches to it.
  void WriteBlank(int row, int column);
  // Sets the widths of columns first to last in characters.
  void SetColumnWidth(int first, int last, double width);

  void Save(const QString& path, const TextSettings& settings);
  // Completes the workbook and writes its bytes to a handle open for writing (which the caller
  // closes, as it closes the other files it writes beside it); the workbook takes no more writes.
  void WriteTo(TextFile& out);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// The largest sheet a workbook holds.
inline constexpr int kXlsxRows = 1048576;
inline constexpr int kXlsxColumns = 16384;

// Raises WorkbookError, with the message for the user, when a table of a heading row and
// `observations` rows of `variables` columns does not fit on one sheet.
void RequireXlsxRoom(int observations, int variables);

// Writes the worksheet's labels (row 1) and observations (rows 2 to RowCount - 1) to one sheet:
// the labels in its first row, each observation in a row below; a cell whose whole text is a
// number (with the settings' decimal separator or ".") within a double's range as that number, any
// other text as text, an empty cell as none, but the last cell of the last row, which is listed
// empty so that the sheet keeps the worksheet's rows and columns. A worksheet beyond the sheet's 1,048,576
// rows or 16,384 columns is an error, raised before anything is written.
void ExportXlsxFile(const Worksheet& sheet, const QString& path, const TextSettings& settings);

} // namespace alphacalc
