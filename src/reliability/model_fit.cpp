#include "reliability/model_fit.h"

#include <Eigen/Cholesky>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/roots.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace alphacalc {
namespace {

std::optional<double> LogDeterminant(const Eigen::MatrixXd& m, Eigen::LLT<Eigen::MatrixXd>& llt) {
  llt.compute(m);
  if (llt.info() != Eigen::Success || !(llt.matrixLLT().diagonal().array() > 0).all()) return std::nullopt;
  return 2.0 * llt.matrixLLT().diagonal().array().log().sum();
}

// The regularised incomplete gamma functions P(a, z) and Q(a, z) = 1 - P(a, z). Where z < a and
// the leading term z^a e^-z / Gamma(a + 1) of P's series underflows, P is below it times
// (a + 1) / (a + 1 - z), nothing: 0 (Boost would raise an overflow there, of Gamma(a) for the
// thousands of degrees of freedom a long scale's fit has).
bool GammaPNegligible(double a, double z) {
  return z < a && a * std::log(z) - z - std::lgamma(a + 1) < -700;
}

double GammaP(double a, double z) {
  if (!(z > 0)) return 0;
  return GammaPNegligible(a, z) ? 0.0 : boost::math::gamma_p(a, z);
}

double GammaQ(double a, double z) {
  if (!(z > 0)) return 1;
  return GammaPNegligible(a, z) ? 1.0 : boost::math::gamma_q(a, z);
}

// P(chi2_df(lambda) <= x) as the Poisson mixture sum_i Pois(i; lambda / 2) P(chi2_{df + 2i} <= x),
// summed from the Poisson mode outwards with P(chi2_{df + 2i} <= x) = P(a + i, x / 2), P the
// regularised lower incomplete gamma function, by its recurrence P(a + 1, z) = P(a, z) - t(a),
// t(a) = z^a e^-z / Gamma(a + 1): a few thousand terms at the non-centralities a million
// observations bring, each of a few operations, where a term-by-term evaluation overflows.
double NonCentralCdf(double x, int df, double lambda) {
  if (!(x > 0)) return 0;
  const double a = 0.5 * df, z = 0.5 * x, mu = 0.5 * lambda;
  if (!(mu > 0)) return GammaP(a, z);
  const double mode = std::floor(mu);
  const double weightAtMode = std::exp(-mu + mode * std::log(mu) - std::lgamma(mode + 1));
  const double pAtMode = GammaP(a + mode, z);
  const double tAtMode = std::exp((a + mode) * std::log(z) - z - std::lgamma(a + mode + 1));
  double sum = weightAtMode * pAtMode;
  constexpr double kNegligible = 1e-17;
  // Upwards: w_{i+1} = w_i mu / (i + 1); P_{i+1} = P_i - t(a + i); t(a + i + 1) = t(a + i) z / (a + i + 1).
  double w = weightAtMode, pi = pAtMode, t = tAtMode;
  for (double i = mode;; ++i) {
    w *= mu / (i + 1);
    pi = std::max(pi - t, 0.0);
    t *= z / (a + i + 1);
    sum += w * pi;
    if (i + 1 > mu && w * (i + 2) / (i + 2 - mu) < kNegligible) break;
  }
  // Downwards: w_{i-1} = w_i i / mu; P_{i-1} = P_i + t(a + i - 1); t(a + i - 1) = t(a + i) (a + i) / z.
  w = weightAtMode;
  pi = pAtMode;
  t = tAtMode;
  for (double i = mode; i > 0; --i) {
    w *= i / mu;
    t *= (a + i) / z;
    pi = std::min(pi + t, 1.0);
    sum += w * pi;
    if (w * i / (mu - i + 1) < kNegligible) break;
  }
  return std::clamp(sum, 0.0, 1.0);
}

// The non-centrality in [0, top] at which P(chi2_df(lambda) <= x) = p (the cdf falls with lambda;
// the caller has seen that it crosses p in there).
double NonCentrality(double x, int df, double p, double top) {
  const auto f = [&](double lambda) { return NonCentralCdf(x, df, lambda) - p; };
  std::uintmax_t iterations = 500;
  try {
    const auto [a, b] = boost::math::tools::toms748_solve(
        f, 0.0, top, f(0.0), f(top), boost::math::tools::eps_tolerance<double>(52), iterations);
    return 0.5 * (a + b);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // Halving, where the bracket's ends do not differ in sign by the rounding of the cdf.
    double low = 0, high = top;
    for (int step = 0; step < 200 && high - low > 1e-15 * high; ++step) {
      const double middle = 0.5 * (low + high);
      (f(middle) > 0 ? low : high) = middle;
    }
    return 0.5 * (low + high);
  }
}

// lavaan's test of zero (all.equal(t, 0): absolute, 1.5e-8).
bool NearZero(double t) {
  return std::abs(t) < 1.5e-8;
}

} // namespace

FitIndices FitOfModel(const Eigen::MatrixXd& covarianceN, const Eigen::MatrixXd& sigma, int parameters,
                      long long observations) {
  FitIndices fit;
  const Eigen::Index k = covarianceN.rows();
  const long long moments = static_cast<long long>(k) * (k + 1) / 2;
  if (k < 1 || sigma.rows() != k || sigma.cols() != k || moments < parameters || observations < 1) return fit;
  Eigen::LLT<Eigen::MatrixXd> sLlt, sigmaLlt;
  const std::optional<double> logDetS = LogDeterminant(covarianceN, sLlt);
  const std::optional<double> logDetSigma = LogDeterminant(sigma, sigmaLlt);
  if (!logDetS || !logDetSigma) return fit;
  const double n = static_cast<double>(observations);
  const double f = *logDetSigma - *logDetS + sigmaLlt.solve(covarianceN).trace() - static_cast<double>(k);
  fit.defined = true;
  fit.chisq = std::max(n * f, 0.0);
  fit.df = static_cast<int>(moments - parameters);
  const double x2 = fit.chisq, df = fit.df;

  // The independence model.
  const double x2Null = n * (covarianceN.diagonal().array().log().sum() - *logDetS);
  const double dfNull = static_cast<double>(k * (k - 1) / 2);

  if (fit.df > 0) fit.pvalue = GammaQ(0.5 * df, 0.5 * x2);
  const double t1 = std::max(x2 - df, 0.0), t2 = std::max({x2 - df, x2Null - dfNull, 0.0});
  fit.cfi = NearZero(t1) && NearZero(t2) ? 1.0 : 1.0 - t1 / t2;
  const double u1 = (x2 - df) * dfNull, u2 = (x2Null - dfNull) * df;
  fit.tli = fit.df > 0 && std::abs(u2) > 0 ? 1.0 - u1 / u2 : 1.0;

  if (fit.df > 0) {
    fit.rmsea = std::sqrt(std::max(x2 / n / df - 1.0 / n, 0.0));
    if (NonCentralCdf(x2, fit.df, 0.0) >= 0.95)
      fit.rmseaLower = std::sqrt(NonCentrality(x2, fit.df, 0.95, x2) / (n * df));
    const double top = std::max(n, 4.0 * x2);
    if (NonCentralCdf(x2, fit.df, top) <= 0.05 && NonCentralCdf(x2, fit.df, 0.0) >= 0.05)
      fit.rmseaUpper = std::sqrt(NonCentrality(x2, fit.df, 0.05, top) / (n * df));
    fit.rmseaPvalue = 1.0 - NonCentralCdf(x2, fit.df, n * df * 0.05 * 0.05);
  }

  // Residuals scaled by the observed standard deviations.
  const Eigen::VectorXd scale = covarianceN.diagonal().cwiseSqrt().cwiseInverse();
  const Eigen::MatrixXd residual = scale.asDiagonal() * (covarianceN - sigma) * scale.asDiagonal();
  double squares = 0;
  std::vector<ResidualCorrelation> offDiagonal;
  for (Eigen::Index j = 0; j < k; ++j) {
    for (Eigen::Index i = 0; i <= j; ++i) {
      squares += residual(i, j) * residual(i, j);
      if (i < j) offDiagonal.push_back({static_cast<int>(i), static_cast<int>(j), residual(i, j)});
    }
  }
  fit.srmr = std::sqrt(squares / static_cast<double>(moments));
  // Column by column, as lavaan lists them; ties keep that order.
  std::stable_sort(offDiagonal.begin(), offDiagonal.end(),
                   [](const auto& a, const auto& b) { return std::abs(a.residual) > std::abs(b.residual); });
  offDiagonal.resize(std::min<std::size_t>(offDiagonal.size(), kLargestResiduals));
  fit.largestResiduals = std::move(offDiagonal);
  return fit;
}

bool PoorFit(const FitIndices& fit) {
  return fit.defined && (fit.cfi < 0.95 || fit.rmsea > 0.08 || fit.srmr > 0.08);
}

FitIndices OneFactorFitIndices(const Eigen::MatrixXd& covarianceN, long long observations,
                               const OmegaFit& fit) {
  const Eigen::Index k = covarianceN.rows();
  if (k < 3) {
    FitIndices undefined;
    undefined.notes.push_back(Note{NoteCode::FitUndefined, false, {std::to_string(k)}});
    return undefined;
  }
  if (observations < 1) {
    FitIndices undefined;
    undefined.notes.push_back(Note{NoteCode::FitObservationsUnknown});
    return undefined;
  }
  if (!fit.converged || fit.loadings.size() != static_cast<std::size_t>(k) ||
      fit.residualVariances.size() != static_cast<std::size_t>(k)) {
    FitIndices undefined;
    undefined.notes.push_back(Note{NoteCode::ModelNotConverged});
    return undefined;
  }
  const Eigen::Map<const Eigen::VectorXd> lambda(fit.loadings.data(), k);
  const Eigen::Map<const Eigen::VectorXd> psi(fit.residualVariances.data(), k);
  Eigen::MatrixXd sigma = lambda * lambda.transpose();
  sigma.diagonal() += psi;
  FitIndices indices =
      FitOfModel(0.5 * (covarianceN + covarianceN.transpose()), sigma, static_cast<int>(2 * k), observations);
  if (!indices.defined) {
    indices.notes.push_back(Note{NoteCode::ModelNotConverged});
    return indices;
  }
  if (PoorFit(indices))
    indices.notes.push_back(
        Note{NoteCode::PoorFit,
             false,
             {NoteNumber(indices.cfi), NoteNumber(indices.rmsea), NoteNumber(indices.srmr)}});
  return indices;
}

} // namespace alphacalc
