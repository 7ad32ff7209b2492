#pragma once

#include <Eigen/Core>

#include <vector>

#include "reliability/model_fit.h"
#include "reliability/note.h"

// Omega hierarchical over defined scales, from the covariance matrix S with denominator N, each
// model fitted by normal-theory maximum likelihood with every latent variance (an endogenous
// factor's disturbance) fixed at 1, as lavaan's cfa(..., std.lv = TRUE):
//   bifactor      a general factor on every item and one factor per scale, all orthogonal:
//                 omega_h = (sum of general loadings)^2 / sum(S), each scale's omega_h
//                 (sum of its group loadings)^2 / sum(S of the scale), omega total
//                 ((sum g)^2 + sum over scales of (sum group)^2) / sum(S), and the explained
//                 common variance from the standardized loadings (each over the item's implied
//                 standard deviation): sum g^2 / (sum g^2 + sum group^2);
//   higher order  one factor per scale and a second-order factor g over them: omega total
//                 sum(Lambda Phi Lambda') / sum(S), Phi = gamma gamma' + I the scale factors'
//                 covariances, omega of g (sum over scales of gamma_s a_s)^2 / sum(S), a_s the sum
//                 of scale s's loadings, and each scale's omega a_s^2 Phi_ss / sum(S of the scale)
// (semTools' compRelSEM with obs.var = TRUE: return.total = TRUE, higher = "g"), each with the
// fit of its model (model_fit.h). The residual variances are bounded below by zero: one at zero
// is a Heywood case (不適解), flagged, and counted as fixed in the fit's degrees of freedom.
// Each factor's loadings are turned to a non-negative sum (the higher-order loadings with them).
namespace alphacalc {

struct BifactorOmega {
  bool defined = false; // false: notes say why
  bool heywood = false;
  double omegaH = 0, omegaTotal = 0, ecv = 0;
  std::vector<double> subscaleOmegaH;                                    // one a scale
  std::vector<double> generalLoadings, groupLoadings, residualVariances; // one an item
  FitIndices fit;
  std::vector<Note> notes;
};

struct HigherOrderOmega {
  bool defined = false;
  bool heywood = false;
  double omegaTotal = 0, omegaHigher = 0;
  std::vector<double> scaleOmega;                  // one a scale
  std::vector<double> factorLoadings;              // gamma, one a scale
  std::vector<double> loadings, residualVariances; // one an item
  FitIndices fit;
  std::vector<Note> notes;
};

// scaleOfItem: each item's scale, 0 .. scales - 1. Undefined (FactorsOutOfRange: items,
// scales) with fewer than two scales (three for the higher-order model) or a scale of fewer than
// two items; ModelMatrixUnusable for a matrix that is not positive definite; ModelNotConverged.
BifactorOmega FitBifactor(const Eigen::MatrixXd& covarianceN, long long observations,
                          const std::vector<int>& scaleOfItem);
HigherOrderOmega FitHigherOrder(const Eigen::MatrixXd& covarianceN, long long observations,
                                const std::vector<int>& scaleOfItem);

} // namespace alphacalc
