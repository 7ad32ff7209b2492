#pragma once

#include <Eigen/Core>

#include <optional>
#include <string>
#include <vector>

#include "reliability/note.h"

// McDonald's omega from the one-factor model Sigma = lambda lambda' + Psi, fitted by normal-theory
// maximum likelihood (the discrepancy log|Sigma| + tr(S Sigma^-1) - log|S| - k) to the covariance
// matrix S with denominator N, with the factor's variance fixed at 1: the estimator lavaan's
// cfa(..., std.lv = TRUE) uses by default. The interval is the delta method on the expected
// information N * (1/2) tr(Sigma^-1 dSigma Sigma^-1 dSigma), as lavaan reports a defined parameter
// omega := (l1 + ... + lk)^2 / ((l1 + ... + lk)^2 + t1 + ... + tk).
//
// Undefined cases (no value, a note): fewer than three items (with two the one-factor model has
// more parameters than the matrix has moments, so any omega would be arbitrary), an item without
// variance, a matrix that is not symmetric positive definite or holds a value that is not finite,
// a fit that does not converge. A residual variance at or below zero at the optimum (a Heywood
// case) is refitted with the residual variances bounded at zero: omega is reported, flagged, with
// no interval. FitOmega keeps no state between calls and may run on several threads at once.
namespace alphacalc {

struct OmegaFit {
  bool converged = false;       // false: omega undefined, note says why
  bool heywood = false;         // a residual variance at its bound of zero (不適解); no interval then
  std::optional<double> total;  // McDonald's omega total
  std::vector<double> loadings; // oriented so that their sum is >= 0
  std::vector<double> residualVariances;
  std::optional<double> lower, upper; // delta-method interval at `level` (expected information)
  double level = 0.95;
  std::optional<Note> note;            // when something is undefined, or the solution improper
  std::optional<double> standardError; // of omega, by the delta method; with the interval
};

// Where the optimiser starts: loadings and residual variances on the scale of the matrix fitted,
// item by item (a fit of a matrix near this one, such as the scale with one more item).
struct OmegaStart {
  std::vector<double> loadings, residualVariances;
};

// The one-factor model fitted by maximum likelihood to a covariance matrix with denominator N
// (observations = N; 0 when unknown: no interval). A level outside (0, 1) gives no interval.
// Without a start (or with one of another size or outside the model) the optimiser starts from
// the first principal factor; a start changes where the optimiser stops only within its
// tolerance.
OmegaFit FitOmega(const Eigen::MatrixXd& covarianceN, long long observations, double level,
                  const OmegaStart* start = nullptr);

} // namespace alphacalc
