// The item analysis with the ordinal figures: a CSV file imported into a worksheet, analysed with
// the suggested items reversed, the ordinal figures (with and without the empty cells counted as
// 0.5) and a small bootstrap that resamples them; every output written. What it promises beyond
// the item analysis's own: the program's refusal of an item with more than ten answers (and only
// then), polychoric correlations within [-1, 1] with 1 on the diagonal (or undefined), increasing
// thresholds, and finite or undefined figures and bounds.

#include <cmath>
#include <set>
#include <stdexcept>

#include "fuzz_support.h"
#include "items/figures.h"
#include "items_path.h"
#include "textio/number_parsing.h"
#include "worksheet/csv.h"

using namespace alphacalc;

namespace {

constexpr long long kLargestAnalysis = 2000; // cells
constexpr int kMostFuzzedItems = 8;

void CheckOrdinal(const ItemAnalysis& a) {
  fuzz::Require(a.ordinal.has_value(), "no ordinal figures");
  const OrdinalReliability& o = a.ordinal->figures;
  const Eigen::MatrixXd& rho = o.polychoric.rho;
  fuzz::Require(rho.rows() == a.k && rho.cols() == a.k, "a polychoric matrix of another size");
  for (Eigen::Index i = 0; i < rho.rows(); ++i) {
    for (Eigen::Index j = 0; j < rho.cols(); ++j) {
      const double r = rho(i, j);
      fuzz::Require(std::isnan(r) || (std::fabs(r) <= 1 && (i != j || r == 1)),
                    "a polychoric value beyond 1");
      fuzz::Require(std::isnan(r) == std::isnan(rho(j, i)) && (std::isnan(r) || r == rho(j, i)),
                    "a polychoric matrix that is not symmetric");
    }
  }
  for (const std::vector<double>& thresholds : o.polychoric.thresholds) {
    for (std::size_t t = 0; t < thresholds.size(); ++t)
      fuzz::Require(std::isfinite(thresholds[t]) && (t == 0 || thresholds[t] > thresholds[t - 1]),
                    "thresholds that do not increase");
  }
  for (const OrdinalFigureEntry& entry : OrdinalFigureCatalogue())
    fuzz::Require(fuzz::FiniteOrUndefined(entry.value(o)), "a non-finite ordinal figure");
  if (a.bootstrap) {
    for (std::size_t i = 0; i < a.bootstrap->ordinalLower.size(); ++i)
      fuzz::Require(fuzz::FiniteOrUndefined(a.bootstrap->ordinalLower[i]) &&
                        fuzz::FiniteOrUndefined(a.bootstrap->ordinalUpper[i]),
                    "a non-finite ordinal bootstrap bound");
  }
}

// Whether an item has more than ten distinct answers among the complete observations (those
// listwise deletion analyses).
bool TooManyAnswers(const Worksheet& sheet, const TextSettings& settings) {
  const int k = sheet.ColCount() - 1;
  std::vector<std::set<long double>> values(static_cast<std::size_t>(std::max(k, 0)));
  for (int row = 2; row < sheet.RowCount(); ++row) {
    std::vector<long double> answers;
    for (int col = 1; col <= k; ++col) {
      const QString text = sheet.Cell(col, row);
      if (text.trimmed().isEmpty()) break;
      try {
        answers.push_back(CellToNumber(text, settings.decimalSeparator, settings.codePage));
      } catch (const std::exception&) {
        return false;
      }
    }
    if (static_cast<int>(answers.size()) < k) continue;
    for (int j = 0; j < k; ++j)
      values[static_cast<std::size_t>(j)].insert(answers[static_cast<std::size_t>(j)]);
  }
  for (const std::set<long double>& item : values)
    if (item.size() > static_cast<std::size_t>(kMostCategories)) return true;
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Worksheet sheet;
  if (!fuzz::ImportSmallSheet(sheet, data, size, kLargestAnalysis, kMostFuzzedItems)) return 0;
  const TextSettings settings{CodePage::Cp932(), QLatin1Char('.')};
  const int observations = std::max(sheet.RowCount() - 2, 0);
  for (EmptyCells cells : {EmptyCells::kKeep, EmptyCells::kAddHalf}) {
    ReliabilityRequest request;
    request.reverse = ReverseItems::Auto;
    request.ordinal = {true, cells};
    request.bootstrap = cells == EmptyCells::kKeep ? 10 : 0;
    request.seed = 11;
    try {
      const ItemAnalysis a = AnalyseWorksheet(sheet, MissingData::Listwise, 0.95L, settings, request);
      fuzz::CheckItemAnalysis(a, observations);
      CheckOrdinal(a);
    } catch (const DataError&) {
    } catch (const ArithmeticFault&) {
    } catch (const std::runtime_error&) {
      // Only the refusal of an item with too many answers.
      fuzz::Require(TooManyAnswers(sheet, settings), "a refusal without an item of more than ten answers");
    }
  }
  return 0;
}
