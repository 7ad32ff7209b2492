#pragma once

#include <span>

#include <QString>
#include <QStringList>

#include "textio/code_page.h"
#include "worksheet/worksheet.h"

// The formats a data file is imported from, and what their imports share.
namespace alphacalc {

// One import format: its name ("text", "csv"; the fuzz target of its import is NAME_import), the
// name ending that marks its files (in any case; empty: any file no other format claims), the
// filter of the window's open prompt ("description|pattern", empty: all files), and the import.
// A format of several sheets (a spreadsheet) also tells their names and imports a named one; the
// import imports the first.
struct ImportFormat {
  const char* name;
  const char* ending;
  const char* promptFilter;
  void (*import)(Worksheet& sheet, const QString& path, const TextSettings& settings);
  QStringList (*sheetNames)(const QString& path) = nullptr;
  void (*importSheet)(Worksheet& sheet, const QString& path, const QString& sheetName) = nullptr;
};

// Every format, the one that claims any other file last.
std::span<const ImportFormat> ImportFormats();

// The format of a name in the table; throws std::invalid_argument for any other name.
const ImportFormat& ImportFormatNamed(const char* name);

// The format whose ending path has, else the one that claims any file.
const ImportFormat& ImportFormatOf(const QString& path);

// The worksheet a data file gives, as the worksheet window holds it after importing the file at
// its first display: the working shape, then the import of the file's format (of the sheet named
// sheetName, when not empty; a format without sheets then raises std::runtime_error). Failures
// are raised as the imports raise them.
Worksheet ImportDataFile(const QString& path, const TextSettings& settings, const QString& sheetName = {});

// The filter of a prompt that opens any data file: every format's files first, then each format
// with an ending of its own.
QString AllImportFormatsFilter();

// The first stage of both imports: n variables (a count of 0 or below leaves the single column a
// grid keeps at least), each titled "変数 k".
void SetImportedVariables(Worksheet& sheet, int n);

} // namespace alphacalc
