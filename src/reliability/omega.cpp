#include "reliability/omega.h"
#include "reliability/nlopt_turn.h"

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <boost/math/distributions/normal.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace alphacalc {
namespace {

// The fit runs on the correlation matrix R = D^-1/2 S D^-1/2: the ML discrepancy is the same for
// S and R with lambda scaled by the standard deviations and psi by the variances, and on R every
// parameter is of order one, which the optimiser's tolerances assume.
struct Problem {
  const Eigen::MatrixXd& r;
  double logDetR;
  int k;
};

// Below this residual variance (correlation scale) the discrepancy is taken through a Cholesky
// factor of Sigma; above it through the inverse of the diagonal plus one rank, whose round-off
// grows as 1/psi.
constexpr double kRankOneFloor = 1e-2;

// log|Sigma| + tr(R Sigma^-1) - log|R| - k and its gradient: with G = Sigma^-1 - Sigma^-1 R Sigma^-1,
// dF/dlambda = 2 G lambda and dF/dpsi = diag(G). A point where Sigma is not positive definite
// lies outside the model: +infinity.
double Discrepancy(const std::vector<double>& x, std::vector<double>& gradient, void* data) {
  const Problem& p = *static_cast<const Problem*>(data);
  const Eigen::Map<const Eigen::VectorXd> lambda(x.data(), p.k);
  const Eigen::Map<const Eigen::VectorXd> psi(x.data() + p.k, p.k);
  if (psi.minCoeff() > kRankOneFloor) {
    // Sigma^-1 = D - w w' with D = Psi^-1, c = lambda' D lambda, w = D lambda / sqrt(1 + c) (the
    // Sherman-Morrison formula): O(k^2), one product of R with a vector. Sigma^-1 lambda =
    // w / sqrt(1 + c), and the diagonal of Sigma^-1 R Sigma^-1 is d_i^2 r_ii - 2 d_i w_i (Rw)_i +
    // w_i^2 w'Rw.
    const Eigen::VectorXd d = psi.cwiseInverse();
    const double c = lambda.dot(d.cwiseProduct(lambda));
    const double root = std::sqrt(1.0 + c);
    const Eigen::VectorXd w = d.cwiseProduct(lambda) / root;
    const Eigen::VectorXd rw = p.r * w;
    const double wrw = w.dot(rw);
    const double logDet = psi.array().log().sum() + std::log1p(c);
    const double f = logDet + d.dot(p.r.diagonal()) - wrw - p.logDetR - p.k;
    if (!gradient.empty()) {
      // G lambda = (Sigma^-1 lambda) - Sigma^-1 R (Sigma^-1 lambda), Sigma^-1 lambda = w / root.
      const Eigen::VectorXd sigmaRw = d.cwiseProduct(rw) - w * wrw;
      Eigen::Map<Eigen::VectorXd>(gradient.data(), p.k) = 2.0 / root * (w - sigmaRw);
      Eigen::Map<Eigen::VectorXd>(gradient.data() + p.k, p.k) =
          (d - w.cwiseAbs2()) - (d.cwiseAbs2().cwiseProduct(p.r.diagonal()) -
                                 2.0 * d.cwiseProduct(w).cwiseProduct(rw) + wrw * w.cwiseAbs2());
    }
    return f;
  }
  Eigen::MatrixXd sigma = lambda * lambda.transpose();
  sigma.diagonal() += psi;
  const Eigen::LLT<Eigen::MatrixXd> llt(sigma);
  if (llt.info() != Eigen::Success || !(llt.matrixLLT().diagonal().array() > 0).all()) {
    if (!gradient.empty()) std::fill(gradient.begin(), gradient.end(), 0.0);
    return std::numeric_limits<double>::infinity();
  }
  const Eigen::MatrixXd inverse = llt.solve(Eigen::MatrixXd::Identity(p.k, p.k));
  const double logDet = 2.0 * llt.matrixLLT().diagonal().array().log().sum();
  const double f = logDet + inverse.cwiseProduct(p.r).sum() - p.logDetR - p.k;
  if (!gradient.empty()) {
    const Eigen::MatrixXd g = inverse - inverse * p.r * inverse;
    Eigen::Map<Eigen::VectorXd>(gradient.data(), p.k) = 2.0 * g * lambda;
    Eigen::Map<Eigen::VectorXd>(gradient.data() + p.k, p.k) = g.diagonal();
  }
  return f;
}

// The first principal factor of R with the squared multiple correlations on its diagonal.
std::vector<double> StartValues(const Eigen::MatrixXd& r, const Eigen::MatrixXd& inverseR, int k) {
  Eigen::MatrixXd reduced = r;
  reduced.diagonal() = Eigen::VectorXd::Ones(k) - inverseR.diagonal().cwiseInverse();
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(reduced);
  const double value = std::max(eigen.eigenvalues()(k - 1), 1e-2);
  Eigen::VectorXd lambda = std::sqrt(value) * eigen.eigenvectors().col(k - 1);
  if (lambda.sum() < 0) lambda = -lambda;
  std::vector<double> x(2 * k);
  for (int i = 0; i < k; ++i) {
    x[i] = std::clamp(lambda(i), -0.95, 0.95);
    x[k + i] = 1.0 - x[i] * x[i];
  }
  return x;
}

// The expected information of (lambda, psi) per observation, I(a, b) = 1/2 tr(A dSigma/da A dSigma/db)
// with A = Sigma^-1, in closed form: I(lambda_i, lambda_j) = u_i u_j + c A_ij,
// I(lambda_i, psi_j) = A_ij u_j, I(psi_i, psi_j) = A_ij^2 / 2, with u = A lambda, c = lambda' A lambda.
// Empty when Sigma is not positive definite.
std::optional<Eigen::MatrixXd> ExpectedInformation(const Eigen::VectorXd& lambda,
                                                   const Eigen::VectorXd& psi) {
  const auto k = lambda.size();
  Eigen::MatrixXd sigma = lambda * lambda.transpose();
  sigma.diagonal() += psi;
  const Eigen::LLT<Eigen::MatrixXd> llt(sigma);
  if (llt.info() != Eigen::Success) return std::nullopt;
  const Eigen::MatrixXd a = llt.solve(Eigen::MatrixXd::Identity(k, k));
  const Eigen::VectorXd u = a * lambda;
  Eigen::MatrixXd information(2 * k, 2 * k);
  information.topLeftCorner(k, k) = u * u.transpose() + lambda.dot(u) * a;
  information.topRightCorner(k, k) = a * u.asDiagonal();
  information.bottomLeftCorner(k, k) = information.topRightCorner(k, k).transpose();
  information.bottomRightCorner(k, k) = 0.5 * a.cwiseProduct(a);
  return information;
}

// A residual variance this close to zero on the correlation scale rests at its bound.
bool AtBound(double psi) {
  return psi <= 1e-10;
}

// How far a point is from the optimum: infinity when a residual variance at its bound has a
// gradient that would take it up (the optimum is not at the bound), else the largest move of the
// Fisher-scoring step over the other parameters, the gradient times the inverse of the
// discrepancy's expected Hessian (twice the information). The step, not the gradient, is the
// measure: near a Heywood case the discrepancy curves as 1/psi^2, and a gradient far from zero
// there is a step of nothing. An optimiser that watches the discrepancy's value stops within
// about 1e-8 of the optimum (the value's round-off); 1e-6 on the correlation scale is accepted.
double DistanceFromOptimum(const Problem& problem, std::vector<double> x) {
  constexpr double far = std::numeric_limits<double>::infinity();
  const int k = problem.k;
  std::vector<double> gradient(x.size());
  if (!std::isfinite(Discrepancy(x, gradient, const_cast<Problem*>(&problem)))) return far;
  const Eigen::Map<const Eigen::VectorXd> lambda(x.data(), k), psi(x.data() + k, k);
  const std::optional<Eigen::MatrixXd> information = ExpectedInformation(lambda, psi);
  if (!information) return far;
  std::vector<int> free;
  for (int i = 0; i < 2 * k; ++i) {
    if (i < k || !AtBound(x[i]))
      free.push_back(i);
    else if (gradient[i] < -1e-9)
      return far;
  }
  Eigen::MatrixXd hessian(free.size(), free.size());
  Eigen::VectorXd g(free.size());
  for (size_t i = 0; i < free.size(); ++i) {
    g(i) = gradient[free[i]];
    for (size_t j = 0; j < free.size(); ++j)
      hessian(i, j) = 2.0 * (*information)(free[i], free[j]);
  }
  const Eigen::LDLT<Eigen::MatrixXd> ldlt(hessian);
  if (ldlt.info() != Eigen::Success) return far;
  const Eigen::VectorXd step = ldlt.solve(g);
  return step.allFinite() ? step.cwiseAbs().maxCoeff() : far;
}

// se of omega by the delta method on the expected information of N observations.
std::optional<double> OmegaStandardError(const Eigen::VectorXd& lambda, const Eigen::VectorXd& psi,
                                         long long observations) {
  std::optional<Eigen::MatrixXd> information = ExpectedInformation(lambda, psi);
  if (!information) return std::nullopt;
  *information *= static_cast<double>(observations);
  const auto k = lambda.size();
  const double s = lambda.sum(), t = psi.sum(), d = s * s + t;
  Eigen::VectorXd gradient(2 * k);
  gradient.head(k).setConstant(2.0 * s * t / (d * d));
  gradient.tail(k).setConstant(-s * s / (d * d));
  const Eigen::LDLT<Eigen::MatrixXd> ldlt(*information);
  if (ldlt.info() != Eigen::Success || !(ldlt.vectorD().array() > 0).all()) return std::nullopt;
  const double variance = gradient.dot(ldlt.solve(gradient));
  if (!(variance >= 0) || !std::isfinite(variance)) return std::nullopt;
  return std::sqrt(variance);
}

// Minimises the discrepancy with the residual variances bounded below by zero: L-BFGS, then
// SLSQP from where it stopped, in turns, until the point is as close to the optimum as the
// discrepancy's round-off lets it be. Either may stop short (a step into a matrix that is not
// positive definite, round-off), and the point it reached is where the next one starts. The turns
// end when both methods in a row brought the point no nearer (by half) to the optimum: the
// round-off is reached. False when no turn comes within 1e-6 of the optimum.
bool Minimise(Problem& problem, std::vector<double>& x) {
  const int n = 2 * problem.k;
  std::vector<double> lower(n, -HUGE_VAL);
  std::fill(lower.begin() + problem.k, lower.end(), 0.0);
  std::vector<double> ignored;
  double best = Discrepancy(x, ignored, &problem);
  double distance = DistanceFromOptimum(problem, x);
  int idle = 0;
  for (int turn = 0; turn < 6 && distance > 1e-8 && idle < 2; ++turn) {
    // NLopt leaves the best point it found in trial; it is judged below.
    const std::vector<double> trial =
        RunNloptTurn({turn % 2 == 0 ? nlopt::LD_LBFGS : nlopt::LD_SLSQP, Discrepancy, &problem, &lower,
                      std::nullopt, 1e-15, 1e-15, 1e-12, 20000},
                     x);
    const double reached = Discrepancy(trial, ignored, &problem);
    if (reached <= best) {
      best = reached;
      x = trial;
    }
    const double now = DistanceFromOptimum(problem, x);
    idle = now <= 0.5 * distance ? 0 : idle + 1;
    distance = std::min(distance, now);
  }
  return DistanceFromOptimum(problem, x) <= 1e-6;
}

OmegaFit Undefined(OmegaFit fit, NoteCode note) {
  fit.note = Note{note};
  return fit;
}

} // namespace

OmegaFit FitOmega(const Eigen::MatrixXd& covarianceN, long long observations, double level,
                  const OmegaStart* start) {
  OmegaFit fit;
  fit.level = level;
  const int k = static_cast<int>(covarianceN.rows());
  if (covarianceN.cols() != k || k < 3) return Undefined(fit, NoteCode::OmegaFewerThanThreeItems);
  if (!covarianceN.allFinite()) return Undefined(fit, NoteCode::OmegaNotFinite);
  const Eigen::MatrixXd s = 0.5 * (covarianceN + covarianceN.transpose());
  if (!(s.diagonal().array() > 0).all()) return Undefined(fit, NoteCode::OmegaZeroVariance);
  const Eigen::VectorXd sd = s.diagonal().cwiseSqrt();
  const Eigen::MatrixXd r = sd.cwiseInverse().asDiagonal() * s * sd.cwiseInverse().asDiagonal();
  const Eigen::LLT<Eigen::MatrixXd> rLlt(r);
  if (rLlt.info() != Eigen::Success || !(rLlt.matrixLLT().diagonal().array() > 1e-7).all())
    return Undefined(fit, NoteCode::OmegaNotPositiveDefinite);
  const Eigen::MatrixXd inverseR = rLlt.solve(Eigen::MatrixXd::Identity(k, k));

  Problem problem{r, 2.0 * rLlt.matrixLLT().diagonal().array().log().sum(), k};
  std::vector<double> x;
  if (start != nullptr && start->loadings.size() == static_cast<std::size_t>(k) &&
      start->residualVariances.size() == static_cast<std::size_t>(k)) {
    x.resize(2 * static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) {
      x[i] = start->loadings[i] / sd(i);
      x[k + i] = std::max(start->residualVariances[i] / s(i, i), 0.0);
    }
    std::vector<double> ignored;
    if (!std::isfinite(Discrepancy(x, ignored, &problem))) x.clear();
  }
  if (x.empty()) x = StartValues(r, inverseR, k);
  if (!Minimise(problem, x)) return Undefined(fit, NoteCode::OmegaNotConverged);

  Eigen::VectorXd lambda(k), psi(k);
  for (int i = 0; i < k; ++i) {
    lambda(i) = x[i] * sd(i);
    psi(i) = AtBound(x[k + i]) ? 0.0 : x[k + i] * s(i, i);
    fit.heywood = fit.heywood || AtBound(x[k + i]);
  }
  if (lambda.sum() < 0) lambda = -lambda;
  const double sum = lambda.sum();
  fit.converged = true;
  fit.total = sum * sum / (sum * sum + psi.sum());
  fit.loadings.assign(lambda.data(), lambda.data() + k);
  fit.residualVariances.assign(psi.data(), psi.data() + k);
  if (fit.heywood) {
    fit.note = Note{NoteCode::OmegaHeywood};
    return fit;
  }
  if (observations > 0 && level > 0 && level < 1) {
    fit.standardError = OmegaStandardError(lambda, psi, observations);
    if (fit.standardError) {
      const double z = boost::math::quantile(boost::math::normal(), 0.5 + 0.5 * level);
      fit.lower = *fit.total - z * *fit.standardError;
      fit.upper = *fit.total + z * *fit.standardError;
    }
  }
  return fit;
}

} // namespace alphacalc
