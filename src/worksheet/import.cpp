/*
 * Chooses an import by format name or file ending from one constant table and runs it on a fresh
 * worksheet.
 */
#include "worksheet/import.h"

#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>

#include "worksheet/csv.h"
#include "worksheet/text_import.h"

namespace alphacalc {

namespace {

// The order matters: ImportFormatOf takes the first match and falls back on the last entry, so a
// new format goes above that one.
const ImportFormat kFormats[] = {
    {"csv", ".csv", "CSV files (*.csv)|*.csv", ImportCsvFile},
    {"text", "", "", ImportTextFile},
};

} // namespace

std::span<const ImportFormat> ImportFormats() {
  return kFormats;
}

const ImportFormat& ImportFormatNamed(const char* name) {
  for (const ImportFormat& format : kFormats) {
    if (std::strcmp(format.name, name) == 0) return format;
  }
  throw std::invalid_argument(std::string("no import format ") + name);
}

const ImportFormat& ImportFormatOf(const QString& path) {
  for (const ImportFormat& format : kFormats) {
    if (path.endsWith(QLatin1String(format.ending), Qt::CaseInsensitive)) return format;
  }
  return kFormats[std::size(kFormats) - 1];
}

Worksheet ImportDataFile(const QString& path, const TextSettings& settings) {
  Worksheet sheet;
  sheet.Initialise();
  ImportFormatOf(path).import(sheet, path, settings);
  return sheet;
}

void SetImportedVariables(Worksheet& sheet, int n) {
  // Column 0 is no variable, so three variables need four columns. The columns must exist before
  // the loop writes their titles into row 0.
  sheet.SetColCount(n >= 1 ? n + 1 : 1);
  for (int k = 1; k <= n; ++k)
    sheet.SetCell(k, 0, Worksheet::VariableTitle(k));
}

} // namespace alphacalc
