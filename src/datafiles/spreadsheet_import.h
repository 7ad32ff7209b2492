#pragma once

#include <QString>
#include <QStringList>

#include "textio/code_page.h"
#include "worksheet/worksheet.h"

// The spreadsheets' files: Excel workbooks (.xlsx) and OpenDocument spreadsheets (.ods), zip
// archives of XML read entry by entry as streams (no XML part is held whole, nor a run of blanks,
// comments or elements left aside within one; an .xlsx sheet's rows are parsed on several threads
// where the threads setting allows, with the same outcome as one pass). One sheet
// is imported, the first unless named: its first row gives the variable labels, each further row
// one observation, every row as wide as the widest (empty cells where a row has none), up to the
// last row and column holding a value, as the CSV export of a spreadsheet program lays them out.
//
// A cell becomes what the spreadsheet shows of its value: a text (shared or inline, rich text runs
// joined, Excel's phonetic guides left out) as it is; a number as the shortest text that reads
// back to the same value; TRUE or FALSE; the value a formula last gave; a date or time as ISO 8601
// text ("2024-05-01", "13:30:00", "2024-05-01T13:30:00"; an .xlsx cell whose number format shows a
// date or time, in the workbook's 1900 or 1904 date system); an error value (#N/A) as an empty
// cell. A file that is damaged, truncated or not of its format raises std::runtime_error naming
// the file and what is wrong (an XML part that declares a document type, which neither format
// uses, or holds a tag or comment longer than 8 MiB, included); the worksheet is replaced only by
// a sheet read to its end.
namespace alphacalc {

// The names of the sheets, in the workbook's order.
QStringList XlsxSheetNames(const QString& path);
QStringList OdsSheetNames(const QString& path);

// Imports the sheet named sheetName (the empty name: the first sheet); a name the file does not
// hold raises std::runtime_error. threads (base/thread_count.h): the helpers the import may start
// beside itself (the faulting in of the worksheet's memory; the parsing of a workbook sheet's
// rows, which gives the same worksheet on any count).
void ImportXlsxSheet(Worksheet& sheet, const QString& path, const QString& sheetName, int threads = 1);
void ImportOdsSheet(Worksheet& sheet, const QString& path, const QString& sheetName, int threads = 1);

// The first sheet, as the format table imports a file.
void ImportXlsxFile(Worksheet& sheet, const QString& path, const TextSettings& settings, int threads = 1);
void ImportOdsFile(Worksheet& sheet, const QString& path, const TextSettings& settings, int threads = 1);

} // namespace alphacalc
