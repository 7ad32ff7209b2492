#pragma once

#include <vector>

// What the models behind omega say beside their figures, as codes with their numbers; the words
// are the front ends' (one text per code, the arguments put in).
namespace alphacalc {

enum class ModelNoteCode {
  // The one-factor model of this many items (argument 0) has no degrees of freedom: no fit.
  kFitUndefined,
  // The one-factor model fits poorly (CFI < 0.95, RMSEA > 0.08 or SRMR > 0.08): the items may not
  // be one factor; omega hierarchical describes them. Arguments: CFI, RMSEA, SRMR.
  kPoorFit,
  // Omega of a scale without an item is undefined where two items are left: two items cannot
  // identify one factor. Argument: the scale's number of items.
  kOmegaIfDeletedTwoItems,
  // Omega hierarchical needs at least two factors and more items than factors. Arguments: items,
  // factors.
  kFactorsOutOfRange,
  // Two factors: their loadings on the general factor are taken equal (sqrt of their
  // correlation); three factors identify it.
  kTwoFactorsEqualLoadings,
  // The oblimin rotation stopped at its iteration limit (argument: iterations).
  kRotationNotConverged,
  // The minimum-residual factoring left a uniqueness at its lower bound of 0.005 (argument: the
  // item, 1-based).
  kUniquenessAtBound,
  // A residual variance of the fitted model at or below zero (不適解); argument: the item, 1-based.
  kHeywood,
  // The factoring could not be done: the matrix is not positive definite, holds a value that is
  // not finite, or has an item without variance.
  kMatrixUnusable,
  // The number of observations behind the matrix is unknown: the fit is not judged.
  kObservationsUnknown,
  // The optimiser did not converge.
  kNotConverged,
};

struct ModelNote {
  ModelNoteCode code;
  std::vector<double> arguments;
  bool operator==(const ModelNote&) const = default;
};

} // namespace alphacalc
