#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include <QFile>

#include "base/thread_count.h"
#include "datafiles/import_formats.h"
#include "fuzz_support.h"
#include "items_path.h"
#include "textio/text_file.h"
#include "worksheet/csv.h"
#include "worksheet/data_listing.h"

// What the targets of the other programs' files share: the input is a file of the format (named
// with its ending), imported by the format table's import, and for a workbook each of its sheets
// by name; the worksheet goes through the CSV export, the listing and, when small, the item
// analysis. What the import promises: its own error (a file it cannot read, a sheet it cannot
// hold) with the worksheet untouched, or a worksheet of at least one variable and observation
// laid out with its titles.
namespace alphacalc::fuzz {

inline constexpr long long kLargestDataFileAnalysis = 20000; // cells

inline void CheckImported(const Worksheet& sheet) {
  Require(sheet.ColCount() >= 2 && sheet.RowCount() >= 3, "an import without a variable or an observation");
  Require(sheet.Cell(sheet.ColCount() - 1, 0) == Worksheet::VariableTitle(sheet.ColCount() - 1),
          "the last variable without its title");
  const TextSettings settings{CodePage::Utf8(), QLatin1Char('.')};
  // The export refuses a worksheet holding the character 0x1A, and writes nothing then.
  const QString csv = ScratchPath("export.csv");
  QFile::remove(csv);
  try {
    ExportCsvFile(sheet, csv, settings);
  } catch (const std::runtime_error&) {
    bool endOfData = false;
    for (int k = 1; k < sheet.ColCount() && !endOfData; ++k) {
      for (int row = 1; row < sheet.RowCount() && !endOfData; ++row)
        endOfData = sheet.Cell(k, row).contains(QChar(0x1A));
    }
    Require(endOfData, "the CSV export refused a worksheet without the character 0x1A");
    Require(!QFile::exists(csv), "a refused CSV export left a file");
  }
  TextFile listing(CodePage::Utf8());
  listing.CreateForWriting(ScratchPath("listing.txt"));
  WriteDataListing(listing, sheet);
  listing.CloseTextFile();
  if (static_cast<long long>(sheet.ColCount()) * sheet.RowCount() <= kLargestDataFileAnalysis)
    RunItemAnalysis(sheet);
}

// Imports into a worksheet holding one text of its own: a failure must leave that text.
template <typename Import> void ImportChecked(Import&& import) {
  Worksheet sheet;
  sheet.Initialise();
  sheet.SetCell(1, 1, QStringLiteral("before"));
  try {
    import(sheet);
  } catch (const std::runtime_error&) {
    Require(sheet.Cell(1, 1) == QStringLiteral("before") && sheet.ColCount() == 3 && sheet.RowCount() == 3,
            "a failed import changed the worksheet");
    return;
  } catch (const std::bad_alloc&) {
    return;
  }
  CheckImported(sheet);
}

inline int FuzzDataFile(const char* format, const char* fileName, const std::uint8_t* data,
                        std::size_t size) {
  const QString path = WriteScratchFile(fileName, data, size);
  const ImportFormat& importFormat = ImportFormatNamed(format);
  const TextSettings settings{CodePage::Utf8(), QLatin1Char('.')};
  ImportChecked([&](Worksheet& sheet) { importFormat.import(sheet, path, settings, MachineThreads()); });
  if (importFormat.sheetNames == nullptr) return 0;
  QStringList names;
  try {
    names = importFormat.sheetNames(path);
  } catch (const std::runtime_error&) {
    return 0;
  }
  for (const QString& name : names)
    ImportChecked([&](Worksheet& sheet) { importFormat.importSheet(sheet, path, name, MachineThreads()); });
  return 0;
}

} // namespace alphacalc::fuzz
