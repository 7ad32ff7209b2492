#pragma once

#include <optional>
#include <vector>

#include <Eigen/Core>

// Keys and dimensionality from the correlation matrix R: the loadings on its first principal
// component (the eigenvector of the largest eigenvalue times that eigenvalue's root, oriented so
// that the loadings sum to >= 0, as R psych's principal gives them), the items a negative loading
// suggests for reversing, and the eigenvalues with the number above 1.
namespace alphacalc {

// R from C; empty when an item has no (or a negative) variance.
std::optional<Eigen::MatrixXd> CorrelationMatrix(const Eigen::MatrixXd& c);

struct PrincipalComponents {
  std::vector<double> loadings;    // on the first component, item by item
  std::vector<double> eigenvalues; // of R, largest first
  int aboveOne = 0;                // eigenvalues greater than 1
  // Items (0-based) with a negative loading.
  std::vector<int> SuggestedReverse() const;
};

PrincipalComponents FirstComponent(const Eigen::MatrixXd& r);

} // namespace alphacalc
