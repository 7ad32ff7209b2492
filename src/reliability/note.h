#pragma once

#include <charconv>
#include <string>
#include <utility>
#include <vector>

// Why a reliability figure is undefined or was left out, told as a code with its arguments: the
// library has no words of its own, the outputs choose them (items/note_words.h).
namespace alphacalc {

enum class NoteCode {
  // More items than arguments[0]: no coefficient but alpha is computed.
  OnlyAlphaBeyond,
  // More items than arguments[0]: no split-half coefficients, GLB or omega, and no lambda6, omega
  // or GLB without each item.
  NoFitsBeyond,
  // More items than arguments[0]: no omega or GLB without each item.
  NoFitsWithoutItemBeyond,
  // The coefficients need two items or more.
  FewerThanTwoItems,
  // The coefficients need a positive variance of the scale score.
  TotalNotPositive,
  // Lambda6 needs an invertible (positive definite) matrix.
  Lambda6Singular,
  // GLB needs a positive semidefinite matrix.
  GlbNotSemidefinite,
  // The semidefinite program of GLB was not solved; arguments[0] is CSDP's return value.
  GlbNotSolved,
  // An item without variance: no standardized coefficients or principal components.
  NoStandardizedFigures,
  // The number of observations is not known: no interval of omega or of alpha (Duhachek).
  ObservationsUnknown,
  // Omega: fewer than three items, a value that is no number, an item without variance, a matrix
  // that is not positive definite, a fit that did not converge, a Heywood case.
  OmegaFewerThanThreeItems,
  OmegaNotFinite,
  OmegaZeroVariance,
  OmegaNotPositiveDefinite,
  OmegaNotConverged,
  OmegaHeywood,
  // The bootstrap: figure arguments[0] undefined in arguments[2] of arguments[1] resamples, its
  // interval taken from the arguments[3] defined ones; or, undefined in most, no interval.
  BootstrapPartlyUndefined,
  BootstrapMostlyUndefined,
  // An interval (arguments[0] names it) with a lower limit arguments[1] below 0, an upper limit
  // arguments[2] above 1, or both; a limit within the range is an empty argument.
  IntervalBeyondRange,
  // Answers with gaps (pairwise deletion, full-information maximum likelihood); an item is given
  // as its 0-based position in decimal, which the item analysis replaces by the item's label.
  // Items arguments[0] and arguments[1] answered together by fewer than two respondents (pairwise)
  // or by none (FIML): no figure that needs the whole matrix.
  PairNeverAnswered,
  // Item arguments[0] answered fewer than twice (pairwise) or never (FIML).
  ItemNeverAnswered,
  // The pairwise matrix has a negative eigenvalue: no lambda6, GLB or omega.
  PairwiseNotSemidefinite,
  // The EM algorithm of the saturated model did not converge, or the one-factor fit did not.
  FimlNotConverged,
  // Nobody answered any item.
  NoRespondents,
  // A residual variance at or below zero in the FIML one-factor fit: no interval of omega.
  FimlHeywood,

  // The models behind omega (model_fit.h, schmid_leiman.h, confirmatory_omega.h).
  // The one-factor model of arguments[0] items has no degrees of freedom: its fit is undefined.
  FitUndefined,
  // The model fits poorly (CFI < 0.95, RMSEA > 0.08 or SRMR > 0.08): the items may not be one
  // factor, omega hierarchical describes them. Arguments: CFI, RMSEA, SRMR (NoteNumber).
  PoorFit,
  // Omega without an item is undefined where two items are left (two items cannot identify one
  // factor); arguments[0]: the scale's items.
  OmegaIfDeletedTwoItems,
  // Omega hierarchical needs at least two factors and more items than factors (a confirmatory
  // model: scales of two items or more). Arguments: items, factors.
  FactorsOutOfRange,
  // Two factors: their loadings on the general factor are taken equal (sqrt of their correlation).
  TwoFactorsEqualLoadings,
  // The oblimin rotation stopped at its iteration limit (arguments[0]).
  RotationNotConverged,
  // The minimum-residual factoring left a uniqueness at its lower bound of 0.005; arguments[0]:
  // the item, 1-based.
  UniquenessAtBound,
  // A residual variance of a fitted model at or below zero (不適解); arguments[0]: the item, 1-based.
  ModelHeywood,
  // A model could not be fitted: the matrix is not positive definite, holds a value that is not
  // finite, or has an item without variance.
  ModelMatrixUnusable,
  // The number of observations behind the matrix is unknown: the fit is not judged.
  FitObservationsUnknown,
  // The optimiser of a model did not converge.
  ModelNotConverged,
  // The ordinal figures (polychoric.h, ordinal.h); their items' labels are the arguments.
  // What the figures describe: ordinal alpha, lambda2, lambda6, GLB and omega of the latent
  // responses are the reliability of the responses behind the answers, not of the sum score;
  // categorical omega is on the scale of the observed sum score.
  OrdinalLatentResponses,
  OrdinalSumScoreScale,
  // Item arguments[0] gave one answer only: its polychoric correlations are undefined, and the
  // ordinal figures leave it out.
  OrdinalOneCategory,
  // The correlation of items arguments[0] and arguments[1] rests at the bound +-0.9999 (no
  // standard error); or their table's empty cells were counted as 0.5.
  OrdinalAtBound,
  OrdinalEmptyCellsCounted,
  // Fewer than two items with two answers or more: no ordinal coefficient; fewer than three: no
  // one-factor model (no categorical omega, no omega of the latent responses).
  OrdinalTooFewItems,
  OrdinalTooFewItemsForOmega,
  // The asymptotic variance of the correlation of items arguments[0] and arguments[1] is not
  // positive: no DWLS fit; or the fit did not converge.
  OrdinalNoWeights,
  OrdinalFitNotConverged,
  // Item arguments[0] has a loading of 1 or more in size: no categorical omega.
  OrdinalHeywood,
};

// A figure as a note's argument: three decimals, "." as the separator whatever the locale.
inline std::string NoteNumber(double value) {
  char text[64];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
  return end.ec == std::errc() ? std::string(text, end.ptr) : std::string();
}

struct Note {
  explicit Note(NoteCode code, bool standardized = false, std::vector<std::string> arguments = {})
      : code(code), standardized(standardized), arguments(std::move(arguments)) {}

  NoteCode code;
  // Of the standardized coefficients (the correlation matrix) rather than the raw ones.
  bool standardized;
  // Texts (UTF-8) the words take in, in order: counts, values, names.
  std::vector<std::string> arguments;

  bool operator==(const Note&) const = default;
};

} // namespace alphacalc
