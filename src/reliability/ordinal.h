#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "reliability/note.h"
#include "reliability/polychoric.h"

// The reliability of ordinal items from their polychoric correlations:
//   - ordinal alpha (Zumbo, Gadermann & Zeisser 2007), lambda2, lambda6 and the greatest lower
//     bound of the polychoric matrix, as psych computes them from polychoric(x)$rho: the
//     reliability of the latent responses behind the answers, not of the sum score;
//   - the one-factor model fitted as lavaan fits ordered items by default, cfa(model, data,
//     ordered = TRUE, std.lv = TRUE): diagonally weighted least squares on the polychoric
//     correlations, each weighted by the inverse of its asymptotic variance (the thresholds are
//     saturated and fit exactly), the latent responses' variances fixed at 1 (delta
//     parameterisation), so that the residual variances are 1 - loading^2;
//   - categorical omega (Green & Yang 2009), omega on the scale of the observed sum score from
//     those loadings and the thresholds, as semTools' compRelSEM(fit) reports it (the observed
//     polychoric matrix in the denominator), and omega of the latent responses,
//     (sum l)^2 / ((sum l)^2 + sum (1 - l^2)).
// Only the items with two categories or more are analysed; a figure that cannot be had is empty,
// with a note.
namespace alphacalc {

struct OrdinalOptions {
  EmptyCells emptyCells = EmptyCells::kKeep;
  int threads = 1; // the polychoric matrix's
};

struct OrdinalReliability {
  PolychoricMatrix polychoric; // of every item given
  std::vector<int> analysed;   // 0-based: the items with two categories or more
  std::optional<double> alpha, lambda2, lambda6, glb;
  std::vector<Note> lambdaNotes; // what Lambdas and the GLB said of the matrix (standardized)
  std::vector<double> loadings;  // per analysed item, oriented so that their sum is >= 0
  // Their robust standard errors, lavaan's se = "robust.sem" for DWLS: the sandwich
  // (D'WD)^-1 D'W G W D (D'WD)^-1, D the derivatives of l_i l_j, W the weights, G the
  // correlations' asymptotic covariances; empty where those are not to be had.
  std::vector<double> loadingStandardErrors;
  std::optional<double> omegaCategorical, omegaLatent;
  bool heywood = false;           // a loading of 1 or more in size
  std::vector<OrdinalNote> notes; // the polychoric matrix's, then the coefficients'
};

OrdinalReliability AnalyseOrdinal(std::span<const OrdinalItem> items, const OrdinalOptions& options);

// The one-factor DWLS fit alone: loadings minimising sum over i < j of
// w_ij (r_ij - l_i l_j)^2 (weights[i][j] = w_ij > 0). Empty when it does not converge.
std::optional<std::vector<double>> FitOneFactorDwls(const Eigen::MatrixXd& correlations,
                                                    const Eigen::MatrixXd& weights);

// The sandwich above for loadings l fitted with weights (per pair, 1 / variance) and the
// correlations' covariances of pairs (0-based positions in l); empty when D'WD is singular.
std::vector<double> RobustLoadingErrors(std::span<const double> loadings,
                                        std::span<const std::pair<int, int>> pairs,
                                        const Eigen::VectorXd& weights, const Eigen::MatrixXd& covariance);

// Green & Yang's omega of the sum score from the loadings, the thresholds (per item) and the
// observed polychoric matrix; empty when a loading is 1 or more in size.
std::optional<double> CategoricalOmega(std::span<const double> loadings,
                                       std::span<const std::vector<double>> thresholds,
                                       const Eigen::MatrixXd& correlations);

} // namespace alphacalc
