#include "reliability/omega.h"

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <boost/math/distributions/normal.hpp>
#include <nlopt.hpp>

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

// log|Sigma| + tr(R Sigma^-1) - log|R| - k and its gradient: with G = Sigma^-1 - Sigma^-1 R Sigma^-1,
// dF/dlambda = 2 G lambda and dF/dpsi = diag(G). A point where Sigma is not positive definite
// lies outside the model: +infinity.
double Discrepancy(const std::vector<double>& x, std::vector<double>& gradient, void* data) {
  const Problem& p = *static_cast<const Problem*>(data);
  const Eigen::Map<const Eigen::VectorXd> lambda(x.data(), p.k);
  const Eigen::Map<const Eigen::VectorXd> psi(x.data() + p.k, p.k);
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

// The optimum is accepted when the gradient vanishes in every direction the bounds leave open.
bool Stationary(const Problem& problem, std::vector<double> x) {
  std::vector<double> gradient(x.size());
  const double f = Discrepancy(x, gradient, const_cast<Problem*>(&problem));
  if (!std::isfinite(f)) return false;
  constexpr double tolerance = 1e-7;
  for (int i = 0; i < 2 * problem.k; ++i) {
    const bool atBound = i >= problem.k && x[i] <= 0.0;
    if (atBound ? gradient[i] < -tolerance : std::abs(gradient[i]) > tolerance) return false;
  }
  return true;
}

// Minimises the discrepancy with the residual variances bounded below by zero. False when the
// optimiser fails or stops away from a stationary point.
bool Minimise(Problem& problem, std::vector<double>& x) {
  const int n = 2 * problem.k;
  std::vector<double> lower(n, -HUGE_VAL);
  std::fill(lower.begin() + problem.k, lower.end(), 0.0);
  for (const nlopt::algorithm algorithm : {nlopt::LD_LBFGS, nlopt::LD_SLSQP}) {
    nlopt::opt opt(algorithm, n);
    opt.set_min_objective(Discrepancy, &problem);
    opt.set_lower_bounds(lower);
    opt.set_ftol_abs(1e-15);
    opt.set_ftol_rel(1e-15);
    opt.set_xtol_rel(1e-12);
    opt.set_maxeval(20000);
    std::vector<double> trial = x;
    double value = 0;
    try {
      opt.optimize(trial, value);
    } catch (const nlopt::roundoff_limited&) {
      // The point reached is still judged by its gradient below.
    } catch (const std::exception&) {
      continue;
    }
    if (Stationary(problem, trial)) {
      x = trial;
      return true;
    }
    x = trial; // a better start for the next algorithm
  }
  return false;
}

OmegaFit Undefined(OmegaFit fit, const char* note) {
  fit.note = note;
  return fit;
}

// se of omega by the delta method: the expected information of (lambda, psi) for N observations,
// N * I with I(a, b) = 1/2 tr(A dSigma/da A dSigma/db), A = Sigma^-1, in closed form:
// I(lambda_i, lambda_j) = u_i u_j + c A_ij, I(lambda_i, psi_j) = A_ij u_j, I(psi_i, psi_j) = A_ij^2 / 2,
// with u = A lambda and c = lambda' A lambda.
std::optional<double> OmegaStandardError(const Eigen::VectorXd& lambda, const Eigen::VectorXd& psi,
                                         long long observations) {
  const int k = static_cast<int>(lambda.size());
  Eigen::MatrixXd sigma = lambda * lambda.transpose();
  sigma.diagonal() += psi;
  const Eigen::LLT<Eigen::MatrixXd> sigmaLlt(sigma);
  if (sigmaLlt.info() != Eigen::Success) return std::nullopt;
  const Eigen::MatrixXd a = sigmaLlt.solve(Eigen::MatrixXd::Identity(k, k));
  const Eigen::VectorXd u = a * lambda;
  const double c = lambda.dot(u);
  Eigen::MatrixXd information(2 * k, 2 * k);
  information.topLeftCorner(k, k) = u * u.transpose() + c * a;
  information.topRightCorner(k, k) = a * u.asDiagonal();
  information.bottomLeftCorner(k, k) = information.topRightCorner(k, k).transpose();
  information.bottomRightCorner(k, k) = 0.5 * a.cwiseProduct(a);
  information *= static_cast<double>(observations);

  const double s = lambda.sum(), t = psi.sum(), d = s * s + t;
  Eigen::VectorXd gradient(2 * k);
  gradient.head(k).setConstant(2.0 * s * t / (d * d));
  gradient.tail(k).setConstant(-s * s / (d * d));
  const Eigen::LDLT<Eigen::MatrixXd> ldlt(information);
  if (ldlt.info() != Eigen::Success || !(ldlt.vectorD().array() > 0).all()) return std::nullopt;
  const double variance = gradient.dot(ldlt.solve(gradient));
  if (!(variance >= 0) || !std::isfinite(variance)) return std::nullopt;
  return std::sqrt(variance);
}

} // namespace

OmegaFit FitOmega(const Eigen::MatrixXd& covarianceN, long long observations, double level) {
  OmegaFit fit;
  fit.level = level;
  const int k = static_cast<int>(covarianceN.rows());
  if (covarianceN.cols() != k || k < 3) return Undefined(fit, "ωには3項目以上が必要です");
  if (!covarianceN.allFinite()) return Undefined(fit, "共分散行列に数値でない値があります");
  const Eigen::MatrixXd s = 0.5 * (covarianceN + covarianceN.transpose());
  if (!(s.diagonal().array() > 0).all()) return Undefined(fit, "分散が0の項目があります");
  const Eigen::VectorXd sd = s.diagonal().cwiseSqrt();
  const Eigen::MatrixXd r = sd.cwiseInverse().asDiagonal() * s * sd.cwiseInverse().asDiagonal();
  const Eigen::LLT<Eigen::MatrixXd> rLlt(r);
  if (rLlt.info() != Eigen::Success || !(rLlt.matrixLLT().diagonal().array() > 1e-7).all())
    return Undefined(fit, "共分散行列が正定値ではありません");
  const Eigen::MatrixXd inverseR = rLlt.solve(Eigen::MatrixXd::Identity(k, k));

  Problem problem{r, 2.0 * rLlt.matrixLLT().diagonal().array().log().sum(), k};
  std::vector<double> x = StartValues(r, inverseR, k);
  if (!Minimise(problem, x)) return Undefined(fit, "ωの推定が収束しませんでした");

  Eigen::VectorXd lambda(k), psi(k);
  for (int i = 0; i < k; ++i) {
    lambda(i) = x[i] * sd(i);
    psi(i) = x[k + i] <= 0.0 ? 0.0 : x[k + i] * s(i, i);
    fit.heywood = fit.heywood || x[k + i] <= 0.0;
  }
  if (lambda.sum() < 0) lambda = -lambda;
  const double sum = lambda.sum();
  fit.converged = true;
  fit.total = sum * sum / (sum * sum + psi.sum());
  fit.loadings.assign(lambda.data(), lambda.data() + k);
  fit.residualVariances.assign(psi.data(), psi.data() + k);
  if (fit.heywood) {
    fit.note = "不適解";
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
