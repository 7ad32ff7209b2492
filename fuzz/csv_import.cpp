// The CSV file: imported into a worksheet, then the worksheet exported again and listed, so that
// whatever texts the import leaves in the cells go through both writers, and, for a worksheet of
// a size one input may take, the item analysis.

#include "fuzz_support.h"
#include "items_path.h"
#include "textio/errors.h"
#include "textio/text_file.h"
#include "worksheet/csv.h"
#include "worksheet/data_listing.h"

using namespace alphacalc;

namespace {

constexpr long long kLargestAnalysis = 20000; // cells

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString input = fuzz::WriteScratchFile("data.csv", data, size);
  Worksheet sheet;
  try {
    ImportCsvFile(sheet, input, TextSettings{CodePage::Cp932(), QLatin1Char('.')});
  } catch (const CsvFormatError&) {
  }
  fuzz::Require(sheet.ColCount() >= 1 && sheet.RowCount() >= 1,
                "a worksheet without its fixed row and column");
  ExportCsvFile(sheet, fuzz::ScratchPath("export.csv"), TextSettings{CodePage::Cp932(), QLatin1Char('.')});
  TextFile listing(CodePage::Cp932());
  listing.CreateForWriting(fuzz::ScratchPath("listing.txt"));
  WriteDataListing(listing, sheet);
  listing.CloseTextFile();
  if (static_cast<long long>(sheet.ColCount()) * sheet.RowCount() <= kLargestAnalysis)
    fuzz::RunItemAnalysis(sheet);
  return 0;
}
