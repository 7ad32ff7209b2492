#pragma once

#include <span>

#include <QString>

#include "textio/code_page.h"
#include "worksheet/worksheet.h"

// The formats the worksheet's data is saved in, beside the described CSV button: the table the
// worksheet window's save prompt lists, as the import formats' table is the open prompt's.
namespace alphacalc {

// One export format: its name ("xlsx"), the name ending that marks its files (in any case), what
// the save prompt calls it (UTF-8, the source text of its translation; "NAME (*ENDING)" is its
// filter), and the export. An existing file is
// replaced only by a complete one.
struct ExportFormat {
  const char* name;
  const char* ending;
  const char* promptName;
  void (*write)(const Worksheet& sheet, const QString& path, const TextSettings& settings);
};

// Every format, the one a name of no format's ending is saved in last.
std::span<const ExportFormat> ExportFormats();

} // namespace alphacalc
