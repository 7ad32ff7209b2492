#pragma once

#include <optional>
#include <vector>

#include <Eigen/Core>

#include "reliability/answers.h"
#include "reliability/reliability.h"

// Full-information maximum likelihood on answers with gaps, as lavaan fits with missing = "ml":
// every respondent contributes the normal likelihood of the items answered. The respondents are
// grouped by their pattern of answered items, and each pattern's matrices (its inverse among them)
// are formed once per step.
//   - The saturated model (free means and covariances, denominator N) by the EM algorithm, as
//     lavaan's lavCor(data, missing = "ml", output = "cov") computes it, run until it no longer
//     moves (lavaan's default tolerance stops some 1e-6 short).
//   - The one-factor model Sigma = lambda lambda' + Psi with free means and the factor's variance
//     at 1 (lavaan's cfa(..., missing = "ml", std.lv = TRUE)), by Newton's method on the exact
//     Hessian, and McDonald's omega with its delta-method standard error from the observed
//     information (the Hessian, lavaan's default with missing = "ml").
namespace alphacalc {

// The respondents with at least one answer, by pattern: each pattern's answered items, its
// respondents' count, their mean and their matrix of sums of squares and products about it (empty
// for a pattern of one respondent). Patterns in the order they first occur.
struct AnswerPattern {
  std::vector<int> answered; // items, ascending
  long long count = 0;
  Eigen::VectorXd mean;
  Eigen::MatrixXd scatter;
};

struct AnswerPatterns {
  int items = 0;
  long long respondents = 0;      // with an answer
  std::vector<long long> answers; // per item
  std::vector<AnswerPattern> patterns;
};

AnswerPatterns GroupByPattern(const AnswerMatrix& answers, int threads);

struct SaturatedFit {
  bool converged = false;
  int iterations = 0;
  Eigen::VectorXd means;
  Eigen::MatrixXd covariance;       // denominator N
  double minusTwoLogLikelihood = 0; // without the constant N log(2 pi) per item answered
};

// Converged once no mean or covariance moves by more than 1e-13 times the largest variance.
SaturatedFit FitSaturated(const AnswerPatterns& patterns, int threads, int maxIterations = 10000);

struct FimlOmega {
  bool converged = false;
  bool heywood = false; // a residual variance at or below zero: no interval
  int iterations = 0;
  Eigen::VectorXd means, loadings, residualVariances; // loadings oriented to sum >= 0
  std::optional<double> total, standardError, lower, upper;
  double level = 0.95;
  double minusTwoLogLikelihood = 0;
};

// From the saturated fit (where the means start) and the ML fit of its matrix (where the loadings
// and residual variances start).
FimlOmega FitOneFactor(const AnswerPatterns& patterns, const SaturatedFit& saturated, double level,
                       int threads);

// Omega of the items but j, for each j, by the same fit to the answers to those items, started
// from the scale's fit; empty below four items or where the scale's fit is empty or a Heywood case.
std::vector<std::optional<double>> OmegaIfDeleted(const AnswerPatterns& patterns,
                                                  const SaturatedFit& saturated, const FimlOmega& fit,
                                                  int threads);

struct FimlOptions {
  double level = 0.95;
  bool ifDeleted = true;
  int threads = 1;
};

struct FimlAnalysis {
  long long respondents = 0;
  std::vector<long long> answers; // per item
  int patterns = 0;
  SaturatedFit saturated;
  FimlOmega omega;
  // The figures in closed form (and those of the scale without an item) from the saturated
  // covariance matrix, taken as C = Sigma N / (N - 1) with observations = N; omega, and omega
  // without each item (up to kMostItemsIfDeleted items), are FIML fits.
  ReliabilityAnalysis reliability;
  std::vector<Note> notes;
};

// Same bits for any number of threads (at least 1).
FimlAnalysis AnalyseFiml(const AnswerMatrix& answers, const FimlOptions& options);

} // namespace alphacalc
