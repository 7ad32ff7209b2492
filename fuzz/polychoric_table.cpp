// The polychoric estimate of an arbitrary two-way table, and the ordinal coefficients of
// arbitrary answers. The first byte chooses: below 128, a table of (byte 1 % 10 + 1) rows and
// (byte 2 % 10 + 1) columns, its counts two bytes each (little-endian) from byte 3 on (missing
// ones zero), estimated with its empty cells kept (first byte even) or counted as 0.5; from 128
// on, answers of three items, one observation per remaining byte (bits 0-2 % 6, 3-4 and 5-7).
//
// What must hold: a correlation within [-0.9999, 0.9999], a standard error and an asymptotic
// variance positive and finite where given, increasing finite thresholds, and every ordinal
// figure finite where given; nothing throws.

#include <cmath>
#include <vector>

#include "fuzz_support.h"
#include "reliability/ordinal.h"
#include "reliability/polychoric.h"

using namespace alphacalc;

namespace {

void RequireIncreasing(const std::vector<double>& thresholds) {
  for (std::size_t t = 0; t < thresholds.size(); ++t) {
    fuzz::Require(std::isfinite(thresholds[t]), "a threshold that is not finite");
    if (t > 0) fuzz::Require(thresholds[t] > thresholds[t - 1], "thresholds out of order");
  }
}

void RequireFiniteIfGiven(const std::optional<double>& value, const char* what) {
  if (value) fuzz::Require(std::isfinite(*value), what);
}

void Table(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return;
  TwoWayTable table;
  table.rows = data[1] % kMostCategories + 1;
  table.cols = data[2] % kMostCategories + 1;
  std::size_t at = 3;
  for (int a = 0; a < table.rows; ++a) {
    for (int b = 0; b < table.cols; ++b, at += 2) {
      const unsigned low = at < size ? data[at] : 0, high = at + 1 < size ? data[at + 1] : 0;
      table(a, b) = low + 256 * high;
    }
  }
  const EmptyCells empty = data[0] % 2 ? EmptyCells::kAddHalf : EmptyCells::kKeep;
  const PolychoricEstimate e = EstimatePolychoric(table, empty, true);
  if (!e.rho) return;
  fuzz::Require(std::fabs(*e.rho) <= kMostPolychoric, "a correlation beyond the bound");
  if (e.standardError)
    fuzz::Require(std::isfinite(*e.standardError) && *e.standardError > 0, "a standard error not positive");
  RequireIncreasing(e.rowThresholds);
  RequireIncreasing(e.colThresholds);
  if (e.asymptoticVariance)
    fuzz::Require(std::isfinite(*e.asymptoticVariance) && *e.asymptoticVariance > 0,
                  "an asymptotic variance not positive");
}

void Answers(const std::uint8_t* data, std::size_t size) {
  std::vector<std::vector<double>> columns(3);
  for (std::size_t n = 1; n < size; ++n) {
    columns[0].push_back((data[n] & 7) % 6);
    columns[1].push_back((data[n] >> 3) & 3);
    columns[2].push_back(data[n] >> 5);
  }
  std::vector<OrdinalItem> items;
  for (const std::vector<double>& column : columns)
    items.push_back(*ToOrdinalItem(column));
  const OrdinalReliability o =
      AnalyseOrdinal(items, {data[0] % 2 ? EmptyCells::kAddHalf : EmptyCells::kKeep, 2});
  for (const double rho : o.polychoric.rho.reshaped())
    fuzz::Require(std::isnan(rho) || std::fabs(rho) <= 1, "a correlation beyond one");
  RequireFiniteIfGiven(o.alpha, "ordinal alpha not finite");
  RequireFiniteIfGiven(o.lambda2, "lambda2 not finite");
  RequireFiniteIfGiven(o.lambda6, "lambda6 not finite");
  RequireFiniteIfGiven(o.glb, "GLB not finite");
  RequireFiniteIfGiven(o.omegaCategorical, "categorical omega not finite");
  RequireFiniteIfGiven(o.omegaLatent, "omega of the latent responses not finite");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] < 128) {
    Table(data, size);
  } else {
    Answers(data, size);
  }
  return 0;
}
