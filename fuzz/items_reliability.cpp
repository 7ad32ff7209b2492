// The item analysis with the reliability library's requests: a CSV file imported into a
// worksheet, analysed with the suggested items reversed and a small bootstrap, every way of
// treating an empty cell (an error, listwise, pairwise, FIML), and with a declared range whose outside
// answers are empty cells; every output written.

#include "fuzz_support.h"
#include "items_path.h"
#include "worksheet/csv.h"

using namespace alphacalc;

namespace {

// Small scales only: each input runs every coefficient and a bootstrap.
constexpr long long kLargestAnalysis = 2000; // cells
constexpr int kMostFuzzedItems = 12;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Worksheet sheet;
  if (!fuzz::ImportSmallSheet(sheet, data, size, kLargestAnalysis, kMostFuzzedItems)) return 0;
  const TextSettings settings{CodePage::Cp932(), QLatin1Char('.')};
  ReliabilityRequest request;
  request.reverse = ReverseItems::Auto;
  request.bootstrap = 20;
  request.seed = 7;
  const int observations = std::max(sheet.RowCount() - 2, 0);
  for (MissingData missing :
       {MissingData::Error, MissingData::Listwise, MissingData::Pairwise, MissingData::Fiml}) {
    try {
      const ItemAnalysis a = AnalyseWorksheet(sheet, missing, 0.95L, settings, request);
      fuzz::CheckItemAnalysis(a, observations);
      fuzz::Require(a.reversed == a.suggestedReverse, "auto reversed other items than it suggested");
    } catch (const DataError&) {
    } catch (const ArithmeticFault&) {
    } catch (const TooFewItemsError&) {
    }
  }
  // A declared range, the answers outside it taken as empty cells: each listed is outside.
  ReliabilityRequest ranged;
  ranged.range = AnswerRange{1, 5};
  ranged.outOfRangeAsMissing = true;
  try {
    const ItemAnalysis a = AnalyseWorksheet(sheet, MissingData::Listwise, 0.95L, settings, ranged);
    fuzz::CheckItemAnalysis(a, observations);
    fuzz::Require(a.range && a.outOfRangeCount >= static_cast<long long>(a.outOfRange.size()),
                  "answers outside the range miscounted");
    for (const OutOfRangeAnswer& answer : a.outOfRange)
      fuzz::Require(answer.value < 1 || answer.value > 5, "an answer inside the range listed as outside");
  } catch (const DataError&) {
  } catch (const ArithmeticFault&) {
  } catch (const TooFewItemsError&) {
  }
  return 0;
}
