/*
 * Estimates reliability from ordinal answers through their polychoric correlation matrix, taken as
 * the correlations of latent normal responses cut at thresholds. Items with fewer than two
 * categories are dropped, and the remaining matrix yields alpha, lambda2, lambda6 and the GLB. A
 * one-factor model is then fitted to the same matrix with inverse asymptotic variances as weights;
 * its loadings give the latent omega and, together with the thresholds, the categorical omega on
 * the sum-score scale. A stage that cannot go on adds a note and returns, keeping the figures
 * already computed.
 */
#include "reliability/ordinal.h"

#include <algorithm>
#include <cmath>

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <Eigen/LU>

#include "reliability/glb.h"
#include "reliability/guttman.h"
#include "reliability/polychoric_cells.h"

namespace alphacalc {

namespace {

// sum over the thresholds t of one item and u of the other of Phi2(t, u; rho), rho = 1 included.
double SumOfCdfs(const std::vector<double>& t, const std::vector<double>& u, double rho) {
  double sum = 0;
  for (const double h : t) {
    // At rho = 1 both responses are one variable, so being below h and below k means being below
    // the smaller: thresholds -1 and 0.5 contribute Phi(-1), about 0.159.
    for (const double k : u)
      sum += rho >= 1 ? NormalCdf(std::min(h, k)) : BivariateNormalCdf(h, k, rho);
  }
  return sum;
}

// The product of two items' sums is what SumOfCdfs would give at rho = 0; CategoricalOmega
// subtracts it to turn joint probabilities into covariances.
double SumOfNormalCdfs(const std::vector<double>& t) {
  double sum = 0;
  for (const double h : t)
    sum += NormalCdf(h);
  return sum;
}

// Weighted squared residuals, each pair once from the upper triangle. The diagonal is not read, so
// the unit variances put no limit on the loadings.
double Discrepancy(const Eigen::MatrixXd& r, const Eigen::MatrixXd& w, const Eigen::VectorXd& l) {
  double f = 0;
  for (Eigen::Index i = 0; i < r.rows(); ++i) {
    for (Eigen::Index j = i + 1; j < r.rows(); ++j) {
      const double e = r(i, j) - l(i) * l(j);
      f += w(i, j) * e * e;
    }
  }
  return f;
}

} // namespace

// Returns the loadings, or nothing for fewer than three items, a failed eigendecomposition or a
// point that fails the final gradient test. Both matrices must be symmetric, as only one triangle
// of each is read by some steps. The loadings are not bounded: one of 1 or more can come back, and
// the caller has to check for it.
std::optional<std::vector<double>> FitOneFactorDwls(const Eigen::MatrixXd& r, const Eigen::MatrixXd& w) {
  const Eigen::Index k = r.rows();
  // Two items give one correlation for two loadings, so every pair with the right product would
  // fit; three items give three correlations for three loadings.
  if (k < 3) return std::nullopt;
  // Start from the first principal component of the matrix.
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(r);
  if (eigen.info() != Eigen::Success) return std::nullopt;
  // Eigenvalues come in increasing order, so the last column belongs to the largest. The clamp
  // below limits the start only, not later steps.
  Eigen::VectorXd l = eigen.eigenvectors().col(k - 1) * std::sqrt(std::max(eigen.eigenvalues()(k - 1), 0.0));
  for (Eigen::Index i = 0; i < k; ++i)
    l(i) = std::clamp(l(i), -0.95, 0.95);
  double f = Discrepancy(r, w, l);
  double mu = 1e-3;
  // Levenberg-Marquardt on the residuals r_ij - l_i l_j, weighted.
  for (int iteration = 0; iteration < 1000; ++iteration) {
    Eigen::MatrixXd jtj = Eigen::MatrixXd::Zero(k, k);
    Eigen::VectorXd jte = Eigen::VectorXd::Zero(k);
    for (Eigen::Index i = 0; i < k; ++i) {
      for (Eigen::Index j = i + 1; j < k; ++j) {
        const double e = r(i, j) - l(i) * l(j);
        const double wij = w(i, j);
        // d(l_i l_j) / dl_i = l_j, / dl_j = l_i
        jtj(i, i) += wij * l(j) * l(j);
        jtj(j, j) += wij * l(i) * l(i);
        jtj(i, j) += wij * l(i) * l(j);
        jtj(j, i) += wij * l(i) * l(j);
        jte(i) += wij * l(j) * e;
        jte(j) += wij * l(i) * e;
      }
    }
    // jte is the downhill direction (minus half the gradient), so the step solved from it is added
    // to l.
    if (jte.lpNorm<Eigen::Infinity>() < 1e-15 * std::max(1.0, f)) break;
    bool stepped = false;
    for (int attempt = 0; attempt < 60; ++attempt) {
      Eigen::MatrixXd a = jtj;
      // Damping in proportion to each diagonal element makes the step independent of the weights'
      // overall size; the floor keeps a parameter with no curvature from leaving the system
      // singular.
      a.diagonal() += mu * jtj.diagonal().cwiseMax(1e-12);
      const Eigen::VectorXd step = a.ldlt().solve(jte);
      const Eigen::VectorXd next = l + step;
      const double fNext = Discrepancy(r, w, next);
      // A NaN or a larger discrepancy rejects the step, and mu grows fourfold towards a shorter
      // one; an accepted step relaxes mu by the same factor.
      if (std::isfinite(fNext) && fNext <= f) {
        const double change = step.lpNorm<Eigen::Infinity>();
        l = next;
        const double previous = f;
        f = fNext;
        mu = std::max(mu / 4, 1e-12);
        stepped = true;
        if (change < 1e-14 || previous - f <= 1e-17 * previous) {
          // The break below leaves only the attempt loop; this value ends the outer one.
          iteration = 1000; // converged
        }
        break;
      }
      mu *= 4;
    }
    if (!stepped) break; // no step lowers the discrepancy: at its minimum within rounding
  }
  // Converged: the gradient is zero to rounding.
  Eigen::VectorXd gradient = Eigen::VectorXd::Zero(k);
  double scale = 0;
  for (Eigen::Index i = 0; i < k; ++i) {
    for (Eigen::Index j = i + 1; j < k; ++j) {
      const double e = r(i, j) - l(i) * l(j);
      gradient(i) += w(i, j) * l(j) * e;
      gradient(j) += w(i, j) * l(i) * e;
      scale += w(i, j);
    }
  }
  // The sole verdict on convergence, however the loop ended. Dividing by the sum of weights keeps
  // it unchanged when all weights are rescaled.
  if (!l.allFinite() || gradient.lpNorm<Eigen::Infinity>() > 1e-9 * scale) return std::nullopt;
  // l and -l reproduce the same correlations; the orientation with a non-negative sum is returned.
  if (l.sum() < 0) l = -l;
  return std::vector<double>(l.data(), l.data() + k);
}

// Sandwich standard errors: the inverse of D'WD on both sides of D'W V W D. Row p of the pairs,
// weights and covariance must mean the same correlation. Empty when D'WD is singular or a variance
// is not positive and finite.
std::vector<double> RobustLoadingErrors(std::span<const double> loadings,
                                        std::span<const std::pair<int, int>> pairs,
                                        const Eigen::VectorXd& weights, const Eigen::MatrixXd& covariance) {
  const Eigen::Index k = static_cast<Eigen::Index>(loadings.size());
  const Eigen::Index count = static_cast<Eigen::Index>(pairs.size());
  Eigen::MatrixXd d = Eigen::MatrixXd::Zero(count, k);
  for (Eigen::Index p = 0; p < count; ++p) {
    const auto [i, j] = pairs[p];
    // Derivatives of the product l_i l_j: loadings 0.8 and 0.5 put 0.5 in the first item's column
    // and 0.8 in the second's.
    d(p, i) = loadings[j];
    d(p, j) = loadings[i];
  }
  const Eigen::MatrixXd wd = weights.asDiagonal() * d;
  const Eigen::MatrixXd bread = d.transpose() * wd;
  const Eigen::FullPivLU<Eigen::MatrixXd> lu(bread);
  if (!lu.isInvertible()) return {};
  const Eigen::MatrixXd inverse = lu.inverse();
  const Eigen::MatrixXd v = inverse * (wd.transpose() * covariance * wd) * inverse;
  std::vector<double> errors;
  for (Eigen::Index i = 0; i < k; ++i) {
    if (!(v(i, i) > 0) || !std::isfinite(v(i, i))) return {};
    errors.push_back(std::sqrt(v(i, i)));
  }
  return errors;
}

// Covariance of the item scores implied by the factor, summed over all item pairs, over the same
// sum under the observed correlations. Nothing is returned if a loading reaches 1 in size or the
// denominator is not positive.
std::optional<double> CategoricalOmega(std::span<const double> loadings,
                                       std::span<const std::vector<double>> thresholds,
                                       const Eigen::MatrixXd& correlations) {
  const std::size_t k = loadings.size();
  for (const double l : loadings)
    if (!(std::fabs(l) < 1)) return std::nullopt;
  double numerator = 0, denominator = 0;
  for (std::size_t j = 0; j < k; ++j) {
    for (std::size_t jp = j; jp < k; ++jp) {
      const double margins = SumOfNormalCdfs(thresholds[j]) * SumOfNormalCdfs(thresholds[jp]);
      const double model = loadings[j] * loadings[jp];
      // An item with itself correlates 1 below but only l^2 above the line. With one threshold at
      // 0 and loading 0.8 that is 0.25 of variance against about 0.11 due to the factor.
      const double observed = j == jp ? 1.0 : correlations(j, jp);
      const double twice = j == jp ? 1.0 : 2.0;
      numerator += twice * (SumOfCdfs(thresholds[j], thresholds[jp], model) - margins);
      denominator += twice * (SumOfCdfs(thresholds[j], thresholds[jp], observed) - margins);
    }
  }
  const double omega = numerator / denominator;
  if (!std::isfinite(omega) || !(denominator > 0)) return std::nullopt;
  return omega;
}

OrdinalReliability AnalyseOrdinal(std::span<const OrdinalItem> items, const OrdinalOptions& options) {
  OrdinalReliability result;
  result.polychoric = PolychoricCorrelations(items, {options.emptyCells, options.threads, true});
  result.notes = result.polychoric.notes;
  // Matrices from here on use positions within analysed, while notes carry the item's position in
  // the input.
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (items[i].Categories() >= 2) result.analysed.push_back(i);
  const Eigen::Index k = static_cast<Eigen::Index>(result.analysed.size());
  if (k < 2) {
    result.notes.push_back({NoteCode::OrdinalTooFewItems});
    return result;
  }
  Eigen::MatrixXd r(k, k), variances(k, k);
  std::vector<std::vector<double>> thresholds;
  for (Eigen::Index a = 0; a < k; ++a) {
    thresholds.push_back(result.polychoric.thresholds[result.analysed[a]]);
    for (Eigen::Index b = 0; b < k; ++b) {
      r(a, b) = result.polychoric.rho(result.analysed[a], result.analysed[b]);
      variances(a, b) = result.polychoric.asymptoticVariances(result.analysed[a], result.analysed[b]);
    }
  }
  const GuttmanLambdas lambdas = Lambdas(r, true, LambdaScope::kClosedForms);
  result.alpha = lambdas.lambda3;
  result.lambda2 = lambdas.lambda2;
  result.lambda6 = lambdas.lambda6;
  result.lambdaNotes = lambdas.notes;
  const GlbResult glb = GreatestLowerBound(r);
  result.glb = glb.glb;
  if (glb.note) {
    Note note = *glb.note;
    note.standardized = true; // of the polychoric correlation matrix
    result.lambdaNotes.push_back(note);
  }

  if (k < 3) {
    result.notes.push_back({NoteCode::OrdinalTooFewItemsForOmega});
    return result;
  }
  Eigen::MatrixXd weights = Eigen::MatrixXd::Zero(k, k);
  for (Eigen::Index a = 0; a < k; ++a) {
    for (Eigen::Index b = 0; b < k; ++b) {
      if (a == b) continue;
      // Written as a negation so that NaN is caught too; one unusable pair ends the analysis
      // before any omega.
      if (!(variances(a, b) > 0)) {
        result.notes.push_back(
            {NoteCode::OrdinalNoWeights, result.analysed[std::min(a, b)], result.analysed[std::max(a, b)]});
        return result;
      }
      weights(a, b) = 1 / variances(a, b);
    }
  }
  const std::optional<std::vector<double>> loadings = FitOneFactorDwls(r, weights);
  if (!loadings) {
    result.notes.push_back({NoteCode::OrdinalFitNotConverged});
    return result;
  }
  result.loadings = *loadings;
  const PolychoricMatrix& m = result.polychoric;
  if (m.correlationCovariance.size() > 0) {
    // Maps input positions to matrix positions. Left-out items stay at -1, so covariancePairs must
    // name analysed items only.
    std::vector<int> position(items.size(), -1);
    for (Eigen::Index a = 0; a < k; ++a)
      position[result.analysed[a]] = static_cast<int>(a);
    std::vector<std::pair<int, int>> pairs;
    Eigen::VectorXd pairWeights(static_cast<Eigen::Index>(m.covariancePairs.size()));
    for (const auto& [i, j] : m.covariancePairs) {
      // pairs.size() is the index of the current pair only until the emplace below, so the weight
      // is stored first.
      pairWeights(static_cast<Eigen::Index>(pairs.size())) = weights(position[i], position[j]);
      pairs.emplace_back(position[i], position[j]);
    }
    // lavaan's robust variances are N / (N - 1) times the sandwich of the observations'
    // influences (its fixtures show the ratio in every case).
    const double n = static_cast<double>(items[result.analysed[0]].codes.size());
    result.loadingStandardErrors =
        RobustLoadingErrors(result.loadings, pairs, pairWeights, m.correlationCovariance * (n / (n - 1)));
  }
  // Three loadings of 0.7 give a sum of 2.1 and a residual of 1.53, hence a latent omega of 4.41 /
  // 5.94, about 0.74.
  double sum = 0, residual = 0;
  for (Eigen::Index a = 0; a < k; ++a) {
    const double l = result.loadings[a];
    sum += l;
    residual += 1 - l * l;
    if (!(std::fabs(l) < 1)) {
      result.heywood = true;
      result.notes.push_back({NoteCode::OrdinalHeywood, result.analysed[a]});
    }
  }
  // With a loading beyond one in size the residual variances can cancel the common part (a
  // few answers fitted exactly, say): no omega then.
  const double latentTotal = sum * sum + residual;
  if (latentTotal > 0 && std::isfinite(latentTotal)) result.omegaLatent = sum * sum / latentTotal;
  // Stays empty after a Heywood note, whereas the latent omega may still have a value.
  result.omegaCategorical = CategoricalOmega(result.loadings, thresholds, r);
  return result;
}

} // namespace alphacalc
