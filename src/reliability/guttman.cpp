#include "reliability/guttman.h"

#include <cmath>

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>

#include "reliability/glb.h"
#include "reliability/split_half.h"

namespace alphacalc {

namespace {

// Below this ratio of the smallest to the largest eigenvalue a matrix counts as singular: its
// inverse would be rounding noise.
constexpr double kSingular = 1e-12;

std::optional<double> Finite(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// For each j, the sum over i != j of c_ij^2, of the matrix times `scale`: a power of two that
// brings its largest element near 1, so that covariances near either end of the range of doubles
// neither underflow nor overflow when squared, while every figure keeps each of its bits
// (multiplying by a power of two is exact).
struct OffDiagonalSquares {
  explicit OffDiagonalSquares(const Eigen::MatrixXd& c) {
    const double largest = c.cwiseAbs().maxCoeff();
    if (largest > 0 && std::isfinite(largest)) scale = std::ldexp(1.0, -std::ilogb(largest));
    columns = (c.array() * scale).square().colwise().sum().transpose();
    columns -= (c.diagonal() * scale).cwiseAbs2();
  }
  double scale = 1.0;
  Eigen::VectorXd columns;
};

} // namespace

std::optional<double> PositiveTotal(const Eigen::MatrixXd& c) {
  const double total = c.sum();
  if (!std::isfinite(total) || !(total > 0)) return std::nullopt;
  return total;
}

std::optional<double> Lambda2(const Eigen::MatrixXd& c) {
  const double k = static_cast<double>(c.rows());
  const std::optional<double> total = PositiveTotal(c);
  if (k < 2 || !total) return std::nullopt;
  const double lambda1 = 1.0 - c.trace() / *total;
  const OffDiagonalSquares squares(c);
  return Finite(lambda1 + std::sqrt(k / (k - 1.0) * squares.columns.sum()) / squares.scale / *total);
}

std::optional<double> Lambda6(const Eigen::MatrixXd& c, std::optional<Note>* note) {
  const std::optional<double> total = PositiveTotal(c);
  if (c.rows() < 2 || !total) return std::nullopt;
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(c, Eigen::EigenvaluesOnly);
  const Eigen::VectorXd& values = eigen.eigenvalues();
  const Eigen::LLT<Eigen::MatrixXd> cholesky(c);
  if (eigen.info() != Eigen::Success || !(values(0) > kSingular * values(values.size() - 1)) ||
      cholesky.info() != Eigen::Success) {
    if (note != nullptr) *note = Note{NoteCode::Lambda6Singular};
    return std::nullopt;
  }
  // C = L L', so C^-1 = L^-T L^-1 and (C^-1)_ii is the squared length of column i of L^-1: a
  // fraction of the work of the eigenvectors.
  const Eigen::MatrixXd inverseL = cholesky.matrixL().solve(Eigen::MatrixXd::Identity(c.rows(), c.cols()));
  const Eigen::VectorXd inverseDiagonal = inverseL.colwise().squaredNorm().transpose();
  return Finite(1.0 - inverseDiagonal.cwiseInverse().sum() / *total);
}

GuttmanLambdas Lambdas(const Eigen::MatrixXd& c, bool standardized, LambdaScope scope, int threads) {
  GuttmanLambdas result;
  const int k = static_cast<int>(c.rows());
  if (k < 2) {
    result.notes.push_back(Note{NoteCode::FewerThanTwoItems, standardized});
    return result;
  }
  const std::optional<double> total = PositiveTotal(c);
  if (!total) {
    result.notes.push_back(Note{NoteCode::TotalNotPositive, standardized});
    return result;
  }
  const double items = k;
  const double lambda1 = 1.0 - c.trace() / *total;
  result.lambda1 = Finite(lambda1);
  result.lambda2 = Lambda2(c);
  result.lambda3 = Finite(items / (items - 1.0) * lambda1);
  const OffDiagonalSquares squares(c);
  result.lambda5 = Finite(lambda1 + 2.0 * std::sqrt(squares.columns.maxCoeff()) / squares.scale / *total);

  std::optional<Note> note;
  result.lambda6 = Lambda6(c, &note);
  if (note) {
    note->standardized = standardized;
    result.notes.push_back(*note);
  }
  if (scope == LambdaScope::kClosedForms) return result;

  result.splitHalf = SplitHalves(c, threads);
  result.lambda4 = result.splitHalf.max;

  GlbResult glb = GreatestLowerBound(c);
  result.glb = glb.glb;
  if (glb.note) {
    glb.note->standardized = standardized;
    result.notes.push_back(*glb.note);
  }
  return result;
}

} // namespace alphacalc
