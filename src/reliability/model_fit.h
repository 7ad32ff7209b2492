#pragma once

#include <Eigen/Core>

#include <optional>
#include <vector>

#include "reliability/note.h"
#include "reliability/omega.h"

// The fit of a covariance structure fitted by normal-theory maximum likelihood to the covariance
// matrix S with denominator N, as lavaan's fitMeasures reports it (likelihood "normal", one
// group, no mean structure):
//   chisq      N F, F = log|Sigma| - log|S| + tr(S Sigma^-1) - k at the estimates
//   df         k (k + 1) / 2 minus the free parameters
//   pvalue     P(chi2_df > chisq)
//   cfi, tli   against the independence model Sigma = diag(S) (chisq0, df0 = k (k - 1) / 2):
//              CFI = 1 - max(chisq - df, 0) / max(chisq - df, chisq0 - df0, 0) (1 when both are 0),
//              TLI = 1 - (chisq - df) df0 / ((chisq0 - df0) df) (1 when df = 0)
//   rmsea      sqrt(max(chisq / (N df) - 1 / N, 0)); its 90 % interval from the non-centralities
//              at which chisq is the 95th and the 5th percentile of the non-central chi-square;
//              p of close fit P(chi2_df(N df 0.05^2) > chisq)
//   srmr       the root mean square of (s_ij - sigma_ij) / sqrt(s_ii s_jj) over i <= j
// and the largest residual correlations, (s_ij - sigma_ij) / sqrt(s_ii s_jj) off the diagonal (as
// lavResiduals' "cor.bentler"), by absolute value.
namespace alphacalc {

struct ResidualCorrelation {
  int first = 0, second = 0; // items, 0-based, first < second
  double residual = 0;
};

struct FitIndices {
  bool defined = false; // false: notes say why
  double chisq = 0;
  int df = 0;
  std::optional<double> pvalue; // empty with df = 0
  double cfi = 0, tli = 0, rmsea = 0;
  double rmseaLower = 0, rmseaUpper = 0; // the 90 % interval
  std::optional<double> rmseaPvalue;     // empty with df = 0
  double srmr = 0;
  std::vector<ResidualCorrelation> largestResiduals; // up to three, largest first
  std::vector<Note> notes;
};

// How many of the largest residual correlations the fit lists.
constexpr int kLargestResiduals = 3;

// The fit of the implied matrix sigma with `parameters` free parameters to covarianceN (N
// observations). Undefined (no note) when the model has fewer moments than parameters, N < 1, or
// either matrix is not positive definite.
FitIndices FitOfModel(const Eigen::MatrixXd& covarianceN, const Eigen::MatrixXd& sigma, int parameters,
                      long long observations);

// The fit of the one-factor model that gives omega (FitOmega of the same covarianceN): k loadings
// and k residual variances. k = 2 or fewer items: undefined, FitUndefined; N unknown (below 1):
// undefined, FitObservationsUnknown; a fit that did not converge: undefined, ModelNotConverged; a poor
// fit adds PoorFit.
FitIndices OneFactorFitIndices(const Eigen::MatrixXd& covarianceN, long long observations,
                               const OmegaFit& fit);

// CFI < 0.95, RMSEA > 0.08 or SRMR > 0.08 (Hu and Bentler 1999).
bool PoorFit(const FitIndices& fit);

} // namespace alphacalc
