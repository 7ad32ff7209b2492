#pragma once

#include <Eigen/Core>

#include <optional>
#include <vector>

#include "reliability/note.h"

// Omega hierarchical, exploratory: the Schmid-Leiman transformation of an oblique factor solution
// of the correlation matrix R, as psych's omega(R, nfactors = g, fm = "minres",
// rotate = "oblimin") computes it:
//   1. g factors by minimum residual (unweighted least squares): the uniquenesses u in
//      [0.005, 1] that minimise the squared residuals of R - diag(u) by its g largest principal
//      axes, from u = 1 - SMC; the loadings those axes, each turned to a non-negative sum;
//   2. varimax (Kaiser-normalised, stopped as R's varimax stops, relative gain below 1e-5), each
//      factor turned to a non-negative sum and the factors ordered by their sums of squares;
//   3. oblimin with gamma 0 (quartimin) by the gradient projection algorithm of GPArotation's
//      GPFoblq from the identity: its steps, its step halving and its stop (the projected
//      gradient's norm below 1e-5, at most 1000 iterations), not reordered;
//   4. the factors' loadings on a general factor: the one-factor minres solution of their
//      correlations (three factors or more), or both sqrt |phi_12| (two factors);
//   5. general loadings F b, group loadings F_ij sqrt(1 - b_j^2); the items whose general loading
//      is negative reversed (psych's flip), and with Vt the sum of the (reversed) R:
//      omega_h = (sum of general loadings)^2 / Vt, omega total = 1 - (sum of 1 - h2) / Vt with h2
//      the communalities of step 1, ECV the general factor's share of the squared loadings;
//      each item belongs to the group factor of its largest absolute group loading, and each
//      group's omegas are over its items' part of R (psych's omega.group).
namespace alphacalc {

constexpr int kDefaultGroupFactors = 3;

struct FactorGroupOmega {
  std::vector<int> items;        // 0-based, the items whose largest group loading is this factor's
  std::optional<double> total;   // (group sum^2 + general sum^2) / V of those items; empty: no items
  std::optional<double> general; // general sum^2 / V
  std::optional<double> group;   // group sum^2 / V: the subscale's omega hierarchical
};

struct HierarchicalOmega {
  bool defined = false; // false: notes say why
  int factors = 0;
  double omegaH = 0, omegaTotal = 0, ecv = 0;
  double groupShare = 0;               // the sum over groups of group sum^2, over Vt
  std::vector<double> generalLoadings; // of the items as reversed by key
  Eigen::MatrixXd groupLoadings;       // items x factors, rows reversed by key
  std::vector<double> communalities;   // h2, from the minres factoring
  std::vector<double> uniquenesses;    // u of the minres factoring, in [0.005, 1]
  std::vector<int> key;                // -1 for an item reversed, else 1
  std::vector<FactorGroupOmega> groups;
  // The stages: the varimax loadings (ordered and turned), the oblimin loadings and the factors'
  // correlations, and the factors' loadings on the general factor.
  Eigen::MatrixXd varimaxLoadings, obliminLoadings, factorCorrelations;
  std::vector<double> factorGeneralLoadings;
  std::vector<Note> notes;
};

// From a covariance or correlation matrix (taken as its correlations). Undefined for fewer than
// two factors or not fewer factors than items (FactorsOutOfRange), and for a matrix with a value
// that is not finite, an item without variance or no inverse (ModelMatrixUnusable). Keeps no state;
// may run on several threads at once.
HierarchicalOmega SchmidLeimanOmega(const Eigen::MatrixXd& covariance, int factors = kDefaultGroupFactors);

} // namespace alphacalc
