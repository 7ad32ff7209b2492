#pragma once

#include <span>

#include <QString>
#include <QStringList>

#include "textio/code_page.h"
#include "worksheet/worksheet.h"

// The formats a data file is imported from: the table the worksheet window, the command line and the
// fuzz targets read.
namespace alphacalc {

// How the fields of a CSV file are read: as the worksheet's CSV button reads them, plain texts
// between commas with every quote character kept (None), or as other programs write them, quoted
// by RFC 4180 (Rfc4180).
enum class CsvQuoting { None, Rfc4180 };

// One import format: its name ("text", "csv"; the fuzz target of its import is NAME_import), the
// name ending that marks its files (in any case; empty: any file no other format claims), the
// filter of the window's open prompt ("description|pattern", empty: all files; its words translated
// where the prompt is made, context "alphacalc::DataFiles"), and the import, with the threads it
// may use (base/thread_count.h).
// A format of several sheets (a spreadsheet) also tells their names and imports a named one; the
// import imports the first. A CSV format tells the quoting it reads; a format other than CSV reads
// none.
struct ImportFormat {
  const char* name;
  const char* ending;
  const char* promptFilter;
  void (*import)(Worksheet& sheet, const QString& path, const TextSettings& settings, int threads);
  QStringList (*sheetNames)(const QString& path) = nullptr;
  void (*importSheet)(Worksheet& sheet, const QString& path, const QString& sheetName, int threads) = nullptr;
  CsvQuoting quoting = CsvQuoting::None;
};

// Every format, the one that claims any other file last.
std::span<const ImportFormat> ImportFormats();

// The format of a name in the table; throws std::invalid_argument for any other name.
const ImportFormat& ImportFormatNamed(const char* name);

// The format whose ending path has, else the one that claims any file; of the CSV formats, the
// one that reads quoting.
const ImportFormat& ImportFormatOf(const QString& path, CsvQuoting quoting = CsvQuoting::None);

// The worksheet a data file gives, as the worksheet window holds it after importing the file at
// its first display: the working shape, then the import of the file's format (of the sheet named
// sheetName, when not empty; a format without sheets then raises NoSheetsError), a CSV file
// read with quoting, on threads (base/thread_count.h). Failures are raised as the imports raise
// them.
Worksheet ImportDataFile(const QString& path, const TextSettings& settings, const QString& sheetName = {},
                         CsvQuoting quoting = CsvQuoting::None, int threads = 1);

// The filter of a prompt that opens any data file: every format's files first, then each format
// with an ending of its own (CSV once).
QString AllImportFormatsFilter();

} // namespace alphacalc
