#pragma once

#include <optional>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "reliability/note.h"

// Guttman's lower bounds of reliability from a covariance matrix C (or, standardized, from the
// correlation matrix R) of k items, Vx the sum of all its elements:
//   lambda1 = 1 - tr C / Vx
//   lambda2 = lambda1 + sqrt(k / (k - 1) * sum over i != j of c_ij^2) / Vx
//   lambda3 = k / (k - 1) * lambda1, Cronbach's alpha
//   lambda4 = the largest split-half coefficient (split_half.h)
//   lambda5 = lambda1 + 2 sqrt(max over j of sum over i != j of c_ij^2) / Vx
//   lambda6 = 1 - sum of e_i^2 / Vx, e_i^2 = 1 / (C^-1)_ii the variance of item i that the others
//             leave unexplained
// and the greatest lower bound (glb.h). A figure that needs what the matrix does not have (two
// items, a positive total, an invertible matrix) is empty, with a note that says why.
namespace alphacalc {

struct SplitHalf {
  std::optional<double> max; // lambda4
  std::optional<double> min; // Revelle's beta
  std::optional<double> mean;
  long long splits = 0;   // splits evaluated
  bool exhaustive = true; // every split once (false: a sample of splits)
};

struct GuttmanLambdas {
  std::optional<double> lambda1, lambda2, lambda3, lambda4, lambda5, lambda6;
  SplitHalf splitHalf;
  std::optional<double> glb;
  // Why a figure is undefined, one note each.
  std::vector<Note> notes;
};

// Which figures Lambdas gives: all, or only those in closed form (no split-half coefficients, so
// no lambda4, and no GLB), which cost no more than an eigendecomposition on any number of items.
enum class LambdaScope { kEvery, kClosedForms };

// The figures of scope above. standardized only marks the notes as the standardized ones (R instead
// of C).
// The split-half coefficients run on up to `threads` threads (the same figures on any number).
GuttmanLambdas Lambdas(const Eigen::MatrixXd& c, bool standardized = false,
                       LambdaScope scope = LambdaScope::kEvery, int threads = 1);

// The figures one at a time, for the scale without an item and the bootstrap; empty where
// Lambdas would leave them empty. note (when given) receives the reason.
std::optional<double> Lambda2(const Eigen::MatrixXd& c);
std::optional<double> Lambda6(const Eigen::MatrixXd& c, std::optional<Note>* note = nullptr);

// The sum of all elements, when it is positive and finite: the figures divide by it.
std::optional<double> PositiveTotal(const Eigen::MatrixXd& c);

} // namespace alphacalc
