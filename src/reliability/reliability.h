#pragma once

#include <optional>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "reliability/alpha_interval.h"
#include "reliability/guttman.h"
#include "reliability/keys.h"
#include "reliability/model_fit.h"
#include "reliability/note.h"
#include "reliability/omega.h"
#include "reliability/schmid_leiman.h"

// Every coefficient of a scale from its covariance matrix C (denominator N - 1): Guttman's
// lambdas, split-half and GLB raw and standardized, McDonald's omega, Duhachek's interval of
// alpha, the principal-component keys, and for each item omega, lambda2, lambda6 and GLB of the
// other items. Undefined figures are empty; the notes say why, once each.
namespace alphacalc {

// What a long questionnaire is spared, so that its analysis stays within seconds:
//   - beyond kMostItemsIfDeleted items, the omega and GLB of the scale without each item (each is
//     a fit or a semidefinite program of its own);
//   - beyond kMostItemsFitted items, also the split-half coefficients (100,000 sampled splits of
//     k^2 / 4 terms each), GLB and omega (a semidefinite program and a fit of 2k parameters, whose
//     cost grows with k^3 and faster) and lambda6 without each item (k eigendecompositions); the
//     figures in closed form, alpha's interval, the keys and the eigenvalues stay;
//   - beyond kMostItems items, every figure but the notes (each eigendecomposition takes seconds).
constexpr int kMostItems = 1000;
constexpr int kMostItemsFitted = 200;
constexpr int kMostItemsIfDeleted = 60;

struct ReliabilityOptions {
  long long observations = 0; // N behind C; 0 when unknown (no interval)
  double level = 0.95;
  bool ifDeleted = true;
  int threads = 1; // the scales without an item are fitted on this many threads (base/thread_count.h)
  int factors = kDefaultGroupFactors; // the group factors of omega hierarchical
};

struct ItemReliability {
  std::optional<double> omegaIfDeleted, lambda2IfDeleted, lambda6IfDeleted, glbIfDeleted;
  std::optional<double> pc1Loading;
};

struct ReliabilityAnalysis {
  GuttmanLambdas raw;
  GuttmanLambdas standardized;
  OmegaFit omega;
  FitIndices fit;                 // of the one-factor model behind omega; undefined where omega is not fitted
  HierarchicalOmega hierarchical; // exploratory, of options.factors group factors
  AlphaInterval alphaInterval;
  std::optional<PrincipalComponents> components; // empty: an item without variance
  std::vector<ItemReliability> items;
  std::vector<Note> notes;
};

ReliabilityAnalysis AnalyseReliability(const Eigen::MatrixXd& c, const ReliabilityOptions& options);

// The figures a bootstrap can follow, each from one resample's covariance matrix: NaN where it is
// undefined, and where the scale's own analysis leaves it at this many items.
double ResampledAlpha(const Eigen::MatrixXd& c);
double ResampledLambda2(const Eigen::MatrixXd& c);
double ResampledLambda6(const Eigen::MatrixXd& c);
double ResampledOmega(const Eigen::MatrixXd& c);
double ResampledGlb(const Eigen::MatrixXd& c);

// C without row and column j.
Eigen::MatrixXd WithoutItem(const Eigen::MatrixXd& c, Eigen::Index j);

} // namespace alphacalc
