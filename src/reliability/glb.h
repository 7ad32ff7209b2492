#pragma once

#include <optional>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "reliability/note.h"

// The greatest lower bound of reliability (Woodhouse & Jackson 1977): GLB = 1 - max tr D / Vx
// over diagonal D >= 0 with C - D positive semidefinite, a semidefinite program solved by CSDP
// in the form R psych's glb.algebraic gives it: minimise the sum of the communalities
// y_i = c_ii - d_ii subject to C - diag(c) + diag(y) >= 0 and y_i <= c_ii.
namespace alphacalc {

struct GlbResult {
  std::optional<double> glb;
  std::vector<double> errorVariances; // d_ii, item by item (empty when undefined)
  std::optional<Note> note;           // why it is undefined
};

// CSDP keeps a work pointer of its own across a call, so calls are serialised. Running out of
// memory anywhere in a solve, the BLAS's work buffer included, raises std::bad_alloc with all of
// the solve's storage released; nothing of the solver ends the program or writes to standard
// output.
GlbResult GreatestLowerBound(const Eigen::MatrixXd& c);

} // namespace alphacalc
