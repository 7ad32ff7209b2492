// The raw-data text file: imported into a worksheet, then, when the import succeeds and the
// worksheet is of a size a calculation of one input may take, the calculation and its report, and
// the item analysis.

#include "worksheet/text_import.h"
#include "fuzz_support.h"
#include "items_path.h"
#include "stats/arithmetic_fault.h"
#include "textio/errors.h"
#include "worksheet/calculation.h"

using namespace alphacalc;

namespace {

constexpr long long kLargestCalculation = 20000; // cells

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString input = fuzz::WriteScratchFile("raw.txt", data, size);
  Worksheet sheet;
  try {
    ImportTextFile(sheet, input, TextSettings{CodePage::Cp932(), QLatin1Char('.')});
  } catch (const InputOutputError& error) {
    fuzz::Require(error.code() == InputOutputError::InvalidNumber,
                  "an input/output error other than a bad number");
    return 0;
  } catch (const RawDataFileError&) {
    return 0;
  }
  fuzz::Require(sheet.ColCount() >= 1 && sheet.RowCount() >= 2,
                "a worksheet without its fixed row and column");
  if (static_cast<long long>(sheet.ColCount()) * sheet.RowCount() > kLargestCalculation) return 0;
  try {
    CalcFromRawData(sheet, fuzz::ScratchPath("raw_report.txt"),
                    TextSettings{CodePage::Cp932(), QLatin1Char('.')}, 1);
  } catch (const DataError&) {
  } catch (const ArithmeticFault&) {
  }
  fuzz::RunItemAnalysis(sheet);
  return 0;
}
