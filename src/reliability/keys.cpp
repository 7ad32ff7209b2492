/*
 * Rescales a covariance matrix to correlations, then takes from their eigendecomposition the
 * loadings whose signs pick the items to reverse.
 */
#include "reliability/keys.h"

#include <cmath>

#include <Eigen/Eigenvalues>

namespace alphacalc {

std::optional<Eigen::MatrixXd> CorrelationMatrix(const Eigen::MatrixXd& c) {
  const Eigen::ArrayXd variances = c.diagonal().array();
  // Written as !(v > 0) so that a NaN variance is refused too.
  if (c.rows() == 0 || !(variances > 0).all() || !variances.isFinite().all()) return std::nullopt;
  const Eigen::VectorXd scale = variances.sqrt().inverse().matrix();
  Eigen::MatrixXd r = scale.asDiagonal() * c * scale.asDiagonal();
  r.diagonal().setOnes();
  if (!r.allFinite()) return std::nullopt;
  return r;
}

std::vector<int> PrincipalComponents::SuggestedReverse() const {
  std::vector<int> items;
  for (std::size_t i = 0; i < loadings.size(); ++i) {
    if (loadings[i] < 0) items.push_back(static_cast<int>(i));
  }
  return items;
}

PrincipalComponents FirstComponent(const Eigen::MatrixXd& r) {
  PrincipalComponents result;
  const Eigen::Index k = r.rows();
  if (k == 0) return result;
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(r);
  if (eigen.info() != Eigen::Success) return result;
  // Eigen sorts eigenvalues in increasing order, hence the walk from the back.
  for (Eigen::Index i = k - 1; i >= 0; --i) {
    result.eigenvalues.push_back(eigen.eigenvalues()(i));
    if (eigen.eigenvalues()(i) > 1) ++result.aboveOne;
  }
  // Rounding can leave an eigenvalue just below zero; the floor keeps the root from being NaN.
  Eigen::VectorXd loadings =
      eigen.eigenvectors().col(k - 1) * std::sqrt(std::max(eigen.eigenvalues()(k - 1), 0.0));
  // An eigenvector's sign is arbitrary: (-0.8, -0.7, 0.3) becomes (0.8, 0.7, -0.3), so
  // SuggestedReverse gives item 2 alone.
  if (loadings.sum() < 0) loadings = -loadings;
  result.loadings.assign(loadings.data(), loadings.data() + k);
  return result;
}

} // namespace alphacalc
