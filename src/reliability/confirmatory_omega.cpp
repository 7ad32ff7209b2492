/*
 * Fits two confirmatory factor models to a covariance matrix by maximum likelihood and turns the
 * estimates into omega coefficients. Both entry points take the same path: Prepare checks and
 * standardises the matrix, a Structure lays the parameters out in one vector, Minimise improves a
 * start made from principal factors, and the estimates are scaled back to the units of the input.
 * The vector x itself stays on the correlation scale to the end, since HeywoodItems and ModelFit
 * read it that way. A failed check or an unconverged fit returns early with a note and with
 * defined still false.
 */
#include "reliability/confirmatory_omega.h"
#include "reliability/nlopt_turn.h"

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace alphacalc {
namespace {

// A residual variance this close to zero (correlation scale) rests at its bound.
constexpr double kAtBound = 1e-9;

// Sigma = Lambda Phi Lambda' + Theta on the correlation scale, Lambda's free entries listed, Phi
// the identity (bifactor) or gamma gamma' + I (higher order). The parameters: the free loadings,
// gamma (higher order), the residual variances.
struct Structure {
  // Held by reference: the Prepared that owns the matrix must outlive the Structure.
  const Eigen::MatrixXd& r;
  double logDetR = 0;
  int k = 0, factors = 0;
  // The order here is the order of the loadings in x: entry p says which cell of Lambda x[p]
  // fills. Cells not listed stay zero.
  std::vector<std::pair<int, int>> free; // (item, factor)
  bool higher = false;

  int Loadings() const { return static_cast<int>(free.size()); }
  int Gammas() const { return higher ? factors : 0; }
  // A bifactor model of 6 items in 2 scales has 12 loadings, no gammas and 6 residual variances,
  // 18 in all; a higher-order model of 9 items in 3 scales has 9 + 3 + 9 = 21.
  int Parameters() const { return Loadings() + Gammas() + k; }

  Eigen::MatrixXd Lambda(const double* x) const {
    Eigen::MatrixXd lambda = Eigen::MatrixXd::Zero(k, factors);
    for (int p = 0; p < Loadings(); ++p)
      lambda(free[static_cast<std::size_t>(p)].first, free[static_cast<std::size_t>(p)].second) = x[p];
    return lambda;
  }
  Eigen::VectorXd Gamma(const double* x) const {
    return Eigen::Map<const Eigen::VectorXd>(x + Loadings(), Gammas());
  }
  // The identity term is the fixed unit variance of each factor (its disturbance when higher), so
  // factor j has the total variance 1 + gamma_j^2 in the higher-order model.
  Eigen::MatrixXd Phi(const double* x) const {
    Eigen::MatrixXd phi = Eigen::MatrixXd::Identity(factors, factors);
    if (higher) {
      const Eigen::VectorXd gamma = Gamma(x);
      phi += gamma * gamma.transpose();
    }
    return phi;
  }
  Eigen::VectorXd Theta(const double* x) const {
    return Eigen::Map<const Eigen::VectorXd>(x + Loadings() + Gammas(), k);
  }
  Eigen::MatrixXd Sigma(const double* x) const {
    const Eigen::MatrixXd lambda = Lambda(x);
    Eigen::MatrixXd sigma = lambda * Phi(x) * lambda.transpose();
    sigma.diagonal() += Theta(x);
    return sigma;
  }
};

// log|Sigma| + tr(R Sigma^-1) - log|R| - k and its gradient, with G = Sigma^-1 - Sigma^-1 R
// Sigma^-1: dF/dLambda = 2 G Lambda Phi, dF/dgamma = 2 Lambda' G Lambda gamma, dF/dtheta = diag G.
// Outside the model (Sigma not positive definite): +infinity.
double Discrepancy(const std::vector<double>& x, std::vector<double>& gradient, void* data) {
  // An empty gradient means that the caller wants the value alone; otherwise it must have one
  // entry per parameter, in the layout of x.
  const Structure& s = *static_cast<const Structure*>(data);
  const Eigen::MatrixXd lambda = s.Lambda(x.data());
  const Eigen::MatrixXd phi = s.Phi(x.data());
  Eigen::MatrixXd sigma = lambda * phi * lambda.transpose();
  sigma.diagonal() += s.Theta(x.data());
  const Eigen::LLT<Eigen::MatrixXd> llt(sigma);
  // The second test also turns away a NaN pivot, because NaN > 0 is false. The gradient is cleared
  // so that the caller does not read stale entries beside the infinite value.
  if (llt.info() != Eigen::Success || !(llt.matrixLLT().diagonal().array() > 0).all()) {
    if (!gradient.empty()) std::fill(gradient.begin(), gradient.end(), 0.0);
    return std::numeric_limits<double>::infinity();
  }
  const Eigen::MatrixXd inverse = llt.solve(Eigen::MatrixXd::Identity(s.k, s.k));
  // With Sigma = L L', log|Sigma| is twice the sum of the logs of L's diagonal. The trace of a
  // product of two symmetric matrices is the sum of their elementwise products, which saves a
  // matrix multiplication. Subtracting log|R| and k makes the value 0 where Sigma equals R.
  const double f = 2.0 * llt.matrixLLT().diagonal().array().log().sum() + inverse.cwiseProduct(s.r).sum() -
                   s.logDetR - s.k;
  if (!gradient.empty()) {
    const Eigen::MatrixXd g = inverse - inverse * s.r * inverse;
    const Eigen::MatrixXd gl = g * lambda;
    // The derivative is formed for the whole of Lambda, but only the cells listed in free are
    // copied out; the fixed zeros have no parameter.
    const Eigen::MatrixXd dLambda = 2.0 * gl * phi;
    for (int p = 0; p < s.Loadings(); ++p)
      gradient[static_cast<std::size_t>(p)] =
          dLambda(s.free[static_cast<std::size_t>(p)].first, s.free[static_cast<std::size_t>(p)].second);
    if (s.higher) {
      const Eigen::VectorXd dGamma = 2.0 * (lambda.transpose() * gl) * s.Gamma(x.data());
      for (int j = 0; j < s.factors; ++j)
        gradient[static_cast<std::size_t>(s.Loadings() + j)] = dGamma(j);
    }
    for (int i = 0; i < s.k; ++i)
      gradient[static_cast<std::size_t>(s.Loadings() + s.Gammas() + i)] = g(i, i);
  }
  return f;
}

// The largest gradient over the parameters free to move: a residual variance at its bound counts
// only if the gradient would take it up.
double LargestFreeGradient(const Structure& s, const std::vector<double>& x) {
  std::vector<double> gradient(x.size());
  // The cast only satisfies the void pointer: Discrepancy reads the Structure as const. An
  // infinite result makes both gradient tests in Minimise fail.
  if (!std::isfinite(Discrepancy(x, gradient, const_cast<Structure*>(&s))))
    return std::numeric_limits<double>::infinity();
  double largest = 0;
  for (std::size_t p = 0; p < x.size(); ++p) {
    const bool theta = static_cast<int>(p) >= s.Loadings() + s.Gammas();
    // A positive gradient at the bound means that the discrepancy would fall only by going below
    // zero, which is not allowed, so the point can still be a minimum. A variance at 0 with
    // gradient 0.3 is skipped; with gradient -0.3 it counts as 0.3.
    if (theta && x[p] <= kAtBound && gradient[p] > 0) continue;
    largest = std::max(largest, std::abs(gradient[p]));
  }
  return largest;
}

// L-BFGS and SLSQP in turns, each from where the other stopped, until neither lowers the
// discrepancy; the residual variances bounded below by zero. Beyond 150 parameters L-BFGS alone
// (each SLSQP step costs the cube of their number). True when the gradient over the free
// parameters is within 1e-6 of zero.
bool Minimise(Structure& s, std::vector<double>& x) {
  const int n = s.Parameters();
  // A bifactor model has 3 parameters an item, so 50 items (150) still alternate the two
  // algorithms and 51 items (153) use L-BFGS alone.
  const bool many = n > 150;
  std::vector<double> lower(static_cast<std::size_t>(n), -HUGE_VAL);
  // The loadings and gammas keep a lower bound of minus infinity, so their signs are free and are
  // settled after the fit.
  std::fill(lower.begin() + s.Loadings() + s.Gammas(), lower.end(), 0.0);
  // Stays empty, so the calls that pass it skip the work of the gradient.
  std::vector<double> ignored;
  double best = Discrepancy(x, ignored, &s);
  int idle = 0;
  // Two idle turns in a row are needed to stop, so that where the algorithms alternate each has
  // had its try from the same point.
  for (int turn = 0; turn < 12 && idle < 2; ++turn) {
    const std::vector<double> trial =
        RunNloptTurn({turn % 2 == 0 || many ? nlopt::LD_LBFGS : nlopt::LD_SLSQP, Discrepancy, &s, &lower,
                      std::nullopt, 1e-15, 1e-16, 1e-13, 50000},
                     x);
    const double reached = Discrepancy(trial, ignored, &s);
    // The margin is absolute below a discrepancy of 1 and relative above it, so a change at
    // round-off size counts as idle.
    if (reached < best - 1e-15 * std::max(1.0, std::abs(best))) {
      idle = 0;
    } else {
      ++idle;
    }
    // A tie is still taken, as the point may have a smaller gradient; a worse or NaN trial is
    // dropped and the next turn starts from the old x.
    if (reached <= best) {
      best = reached;
      x = trial;
    }
    if (LargestFreeGradient(s, x) < 1e-10) break;
  }
  // Judged at the kept point whatever ended the loop, so running out of turns is not a failure in
  // itself.
  return LargestFreeGradient(s, x) < 1e-6;
}

// The first principal factor of a correlation block with the squared multiple correlations on its
// diagonal, turned to a non-negative sum, within (-0.95, 0.95).
Eigen::VectorXd PrincipalFactor(const Eigen::MatrixXd& r) {
  const Eigen::Index k = r.rows();
  Eigen::MatrixXd reduced = r;
  const Eigen::LDLT<Eigen::MatrixXd> ldlt(r);
  // The squared multiple correlation of item i is 1 - 1 / (R^-1)_ii. For two items correlated 0.6
  // the inverse has 1.5625 on its diagonal, giving 1 - 0.64 = 0.36.
  const Eigen::VectorXd inverseDiagonal = ldlt.solve(Eigen::MatrixXd::Identity(k, k)).diagonal();
  reduced.diagonal() = (Eigen::VectorXd::Ones(k) - inverseDiagonal.cwiseInverse()).cwiseMax(0.05);
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(reduced);
  // Eigenvalues come in ascending order, so the last is the largest. For the two items above it is
  // 0.36 + 0.6 = 0.96, and each loading starts at sqrt(0.96) * 0.7071 = 0.69. The floor keeps the
  // root real and the start away from zero.
  Eigen::VectorXd lambda =
      std::sqrt(std::max(eigen.eigenvalues()(k - 1), 1e-2)) * eigen.eigenvectors().col(k - 1);
  if (lambda.sum() < 0) lambda = -lambda;
  // At most 0.95^2 = 0.9025 of an item's variance is then explained, which leaves a positive
  // residual variance to start from.
  return lambda.cwiseMax(-0.95).cwiseMin(0.95);
}

// What both models need of the input: s is the symmetrised covariance matrix, r the same on the
// correlation scale, sd the factors between the two, and members the items of each scale in
// ascending order.
struct Prepared {
  Eigen::MatrixXd s, r;
  Eigen::VectorXd sd;
  double logDetR = 0;
  int scales = 0;
  std::vector<std::vector<int>> members;
};

// The matrix on the correlation scale and the scales' items; a note when the model cannot be set.
std::optional<Prepared> Prepare(const Eigen::MatrixXd& covarianceN, const std::vector<int>& scaleOfItem,
                                int leastScales, std::vector<Note>& notes) {
  const Eigen::Index k = covarianceN.rows();
  // The number of scales is the largest index plus one, so an index left out makes an empty scale:
  // 0, 0, 2, 2 gives 3 scales, and scale 1 fails the two-item test below.
  const int scales = scaleOfItem.empty() ? 0 : *std::max_element(scaleOfItem.begin(), scaleOfItem.end()) + 1;
  // With negative indices alone the count can be below zero, hence the maximum before the
  // conversion to an unsigned size.
  std::vector<std::vector<int>> members(static_cast<std::size_t>(std::max(scales, 0)));
  bool valid =
      covarianceN.cols() == k && static_cast<Eigen::Index>(scaleOfItem.size()) == k && scales >= leastScales;
  // Stops at the first negative index. The others cannot exceed the size of members, which was
  // taken from their maximum.
  for (std::size_t i = 0; valid && i < scaleOfItem.size(); ++i) {
    if (scaleOfItem[i] < 0)
      valid = false;
    else
      members[static_cast<std::size_t>(scaleOfItem[i])].push_back(static_cast<int>(i));
  }
  for (const auto& m : members)
    valid = valid && m.size() >= 2;
  if (!valid) {
    notes.push_back(Note{NoteCode::FactorsOutOfRange, false, {std::to_string(k), std::to_string(scales)}});
    return std::nullopt;
  }
  Prepared p;
  p.s = 0.5 * (covarianceN + covarianceN.transpose());
  // Has to come before the square roots and divisions below, which need finite and positive
  // variances.
  if (!p.s.allFinite() || !(p.s.diagonal().array() > 0).all()) {
    notes.push_back(Note{NoteCode::ModelMatrixUnusable});
    return std::nullopt;
  }
  p.sd = p.s.diagonal().cwiseSqrt();
  p.r = p.sd.cwiseInverse().asDiagonal() * p.s * p.sd.cwiseInverse().asDiagonal();
  const Eigen::LLT<Eigen::MatrixXd> llt(p.r);
  // On the correlation scale the square of each diagonal entry is the part of an item's variance
  // that the items before it do not explain. The threshold therefore also refuses items that are
  // almost exact combinations of others, where the inverse would be mostly round-off.
  if (llt.info() != Eigen::Success || !(llt.matrixLLT().diagonal().array() > 1e-7).all()) {
    notes.push_back(Note{NoteCode::ModelMatrixUnusable});
    return std::nullopt;
  }
  p.logDetR = 2.0 * llt.matrixLLT().diagonal().array().log().sum();
  p.scales = scales;
  p.members = std::move(members);
  return p;
}

// Row and column a of the result belong to items[a], so callers go back to the whole matrix
// through the same list.
Eigen::MatrixXd Block(const Eigen::MatrixXd& m, const std::vector<int>& items) {
  Eigen::MatrixXd block(items.size(), items.size());
  for (std::size_t a = 0; a < items.size(); ++a)
    for (std::size_t b = 0; b < items.size(); ++b)
      block(static_cast<Eigen::Index>(a), static_cast<Eigen::Index>(b)) = m(items[a], items[b]);
  return block;
}

// The residual variances at zero: Heywood notes, and how many parameters they take from the fit.
int HeywoodItems(const Structure& structure, const std::vector<double>& x, std::vector<Note>& notes) {
  // The count is returned for ModelFit, which takes it off the number of parameters.
  int fixed = 0;
  for (int i = 0; i < structure.k; ++i) {
    if (x[static_cast<std::size_t>(structure.Loadings() + structure.Gammas() + i)] <= kAtBound) {
      // Items are numbered from 1 in the note.
      notes.push_back(Note{NoteCode::ModelHeywood, false, {std::to_string(i + 1)}});
      ++fixed;
    }
  }
  return fixed;
}

// The fit of the model on the matrix's own scale, with the residual variances at zero fixed there.
FitIndices ModelFit(const Prepared& p, const Structure& structure, const std::vector<double>& x, int fixed,
                    long long observations) {
  // The model was fitted to correlations; multiplying by the standard deviations on both sides
  // makes Sigma comparable with p.s.
  const Eigen::MatrixXd sigma = p.sd.asDiagonal() * structure.Sigma(x.data()) * p.sd.asDiagonal();
  // A bifactor model with 18 parameters and one residual variance at zero is passed on as having
  // 17.
  FitIndices fit = FitOfModel(p.s, sigma, structure.Parameters() - fixed, observations);
  if (fit.defined && PoorFit(fit))
    fit.notes.push_back(
        Note{NoteCode::PoorFit, false, {NoteNumber(fit.cfi), NoteNumber(fit.rmsea), NoteNumber(fit.srmr)}});
  if (!fit.defined && observations < 1) fit.notes.push_back(Note{NoteCode::FitObservationsUnknown});
  return fit;
}

} // namespace

BifactorOmega FitBifactor(const Eigen::MatrixXd& covarianceN, long long observations,
                          const std::vector<int>& scaleOfItem) {
  BifactorOmega result;
  // Two scales are the least for this model; on failure the notes are already in the result.
  const std::optional<Prepared> p = Prepare(covarianceN, scaleOfItem, 2, result.notes);
  if (!p) return result;
  const int k = static_cast<int>(p->r.rows());
  // Factor 0 is the general factor and factor 1 + j belongs to scale j.
  Structure structure{p->r, p->logDetR, k, 1 + p->scales, {}, false};
  // The general loadings go in first and the group loadings second, both in item order. The start
  // values below depend on it: item i has x[i], x[k + i] and the residual variance x[2k + i].
  for (int i = 0; i < k; ++i)
    structure.free.push_back({i, 0});
  for (int i = 0; i < k; ++i)
    structure.free.push_back({i, 1 + scaleOfItem[static_cast<std::size_t>(i)]});

  // Start: the general factor the first principal factor of R, each group factor that of its
  // scale's correlations less the general part.
  std::vector<double> x(static_cast<std::size_t>(structure.Parameters()));
  // Shrunk by a tenth to leave some common variance for the group factors.
  const Eigen::VectorXd general = PrincipalFactor(p->r) * 0.9;
  Eigen::VectorXd group = Eigen::VectorXd::Constant(k, 0.2);
  for (const std::vector<int>& items : p->members) {
    Eigen::MatrixXd block = Block(p->r, items);
    for (std::size_t a = 0; a < items.size(); ++a)
      for (std::size_t b = 0; b < items.size(); ++b)
        if (a != b)
          block(static_cast<Eigen::Index>(a), static_cast<Eigen::Index>(b)) -=
              general(items[a]) * general(items[b]);
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(block);
    Eigen::VectorXd v = eigen.eigenvectors().col(block.rows() - 1);
    if (v.sum() < 0) v = -v;
    // The block has ones on its diagonal; taking 1 off the eigenvalue and adding 0.5 is the same
    // as putting 0.5 there, which leaves the eigenvectors as they are. Two items with 0.3 left
    // between them give 1.3 - 0.5 = 0.8, so sqrt(0.8) * 0.7071 = 0.63, cut to 0.6.
    const double scale = std::sqrt(std::max(eigen.eigenvalues()(block.rows() - 1) - 1.0 + 0.5, 0.05));
    for (std::size_t a = 0; a < items.size(); ++a)
      group(items[a]) = std::clamp(scale * v(static_cast<Eigen::Index>(a)), -0.6, 0.6);
  }
  for (int i = 0; i < k; ++i) {
    x[static_cast<std::size_t>(i)] = general(i);
    x[static_cast<std::size_t>(k + i)] = group(i);
    // The floor is needed: a general loading of 0.855 and a group loading of 0.6 would together
    // explain 0.731 + 0.36 = 1.091 of a variance of 1.
    x[static_cast<std::size_t>(2 * k + i)] =
        std::max(1.0 - general(i) * general(i) - group(i) * group(i), 0.05);
  }
  if (!Minimise(structure, x)) {
    result.notes.push_back(Note{NoteCode::ModelNotConverged});
    return result;
  }
  const int fixed = HeywoodItems(structure, x, result.notes);
  result.heywood = fixed > 0;

  Eigen::MatrixXd lambda = p->sd.asDiagonal() * structure.Lambda(x.data());
  // The factors are orthogonal with variance 1, so changing the sign of a whole column leaves
  // Lambda Lambda' and the fit untouched.
  for (Eigen::Index j = 0; j < lambda.cols(); ++j)
    if (lambda.col(j).sum() < 0) lambda.col(j) = -lambda.col(j);
  Eigen::VectorXd theta = p->sd.cwiseAbs2().cwiseProduct(structure.Theta(x.data()));
  // A variance resting at its bound is reported as exactly zero, in line with its count as fixed.
  for (int i = 0; i < k; ++i)
    if (structure.Theta(x.data())(i) <= kAtBound) theta(i) = 0;
  const double total = p->s.sum();
  const double generalSum = lambda.col(0).sum();
  double groupSquares = 0;
  result.subscaleOmegaH.resize(static_cast<std::size_t>(p->scales));
  for (int j = 0; j < p->scales; ++j) {
    const double sum = lambda.col(1 + j).sum();
    groupSquares += sum * sum;
    // A group column is zero outside its own scale, so its sum runs over that scale's items; the
    // divisor is the observed variance of the scale's sum score.
    result.subscaleOmegaH[static_cast<std::size_t>(j)] =
        sum * sum / Block(p->s, p->members[static_cast<std::size_t>(j)]).sum();
  }
  result.omegaH = generalSum * generalSum / total;
  result.omegaTotal = (generalSum * generalSum + groupSquares) / total;
  // Standardized by the implied standard deviations.
  Eigen::MatrixXd implied = lambda * lambda.transpose();
  implied.diagonal() += theta;
  const Eigen::MatrixXd standardized = implied.diagonal().cwiseSqrt().cwiseInverse().asDiagonal() * lambda;
  const double generalShare = standardized.col(0).squaredNorm();
  // An item with standardized loadings of 0.6 and 0.3 adds 0.36 to the general part and 0.45 to
  // the whole, a share of 0.8.
  result.ecv = generalShare / standardized.squaredNorm();
  for (int i = 0; i < k; ++i) {
    result.generalLoadings.push_back(lambda(i, 0));
    result.groupLoadings.push_back(lambda(i, 1 + scaleOfItem[static_cast<std::size_t>(i)]));
  }
  result.residualVariances.assign(theta.data(), theta.data() + k);
  result.fit = ModelFit(*p, structure, x, fixed, observations);
  result.defined = true;
  return result;
}

HigherOrderOmega FitHigherOrder(const Eigen::MatrixXd& covarianceN, long long observations,
                                const std::vector<int>& scaleOfItem) {
  HigherOrderOmega result;
  // At least three scales: two would give a single covariance between the scale factors, which
  // cannot settle two gammas.
  const std::optional<Prepared> p = Prepare(covarianceN, scaleOfItem, 3, result.notes);
  if (!p) return result;
  const int k = static_cast<int>(p->r.rows());
  const int s = p->scales;
  Structure structure{p->r, p->logDetR, k, s, {}, true};
  // One loading per item, so x holds the k loadings, then the s gammas from k, then the residual
  // variances from k + s.
  for (int i = 0; i < k; ++i)
    structure.free.push_back({i, scaleOfItem[static_cast<std::size_t>(i)]});

  // Start: each scale's principal factor, scaled for a factor variance of 1 + gamma^2 = 2.
  std::vector<double> x(static_cast<std::size_t>(structure.Parameters()));
  for (const std::vector<int>& items : p->members) {
    const Eigen::VectorXd l = PrincipalFactor(Block(p->r, items));
    for (std::size_t a = 0; a < items.size(); ++a) {
      const double loading = l(static_cast<Eigen::Index>(a));
      // A loading of 0.7 becomes 0.495, and 0.495^2 * 2 = 0.49 is the same explained variance as
      // before, so the residual starts at 0.51.
      x[static_cast<std::size_t>(items[a])] = loading / std::sqrt(2.0);
      x[static_cast<std::size_t>(k + s + items[a])] = std::max(1.0 - loading * loading, 0.05);
    }
  }
  for (int j = 0; j < s; ++j)
    x[static_cast<std::size_t>(k + j)] = 1.0;
  if (!Minimise(structure, x)) {
    result.notes.push_back(Note{NoteCode::ModelNotConverged});
    return result;
  }
  const int fixed = HeywoodItems(structure, x, result.notes);
  result.heywood = fixed > 0;

  Eigen::VectorXd lambda(k);
  // A copy, as lambda is: the sign changes below must not reach x, which is read again for the
  // fit.
  Eigen::VectorXd gamma = structure.Gamma(x.data());
  for (int i = 0; i < k; ++i)
    lambda(i) = x[static_cast<std::size_t>(i)] * p->sd(i);
  Eigen::VectorXd a = Eigen::VectorXd::Zero(s);
  for (int i = 0; i < k; ++i)
    a(scaleOfItem[static_cast<std::size_t>(i)]) += lambda(i);
  // The loadings of a scale and its gamma change sign together. Their products, on which the
  // covariances with other scales rest, stay the same: -2.1 * -0.8 and 2.1 * 0.8 are both 1.68.
  for (int j = 0; j < s; ++j) {
    if (a(j) < 0) {
      a(j) = -a(j);
      gamma(j) = -gamma(j);
      for (const int i : p->members[static_cast<std::size_t>(j)])
        lambda(i) = -lambda(i);
    }
  }
  // Phi holds gamma only in gamma gamma', so the whole vector can be turned without touching the
  // loadings. A single gamma may still be negative afterwards.
  if (gamma.sum() < 0) gamma = -gamma;
  const double total = p->s.sum();
  const double higher = gamma.dot(a);
  result.omegaHigher = higher * higher / total;
  // The sum of Lambda Phi Lambda' is a'(gamma gamma' + I)a, which splits into (gamma'a)^2 and a'a,
  // so no matrix has to be formed.
  result.omegaTotal = (higher * higher + a.squaredNorm()) / total;
  for (int j = 0; j < s; ++j)
    result.scaleOmega.push_back(a(j) * a(j) * (1.0 + gamma(j) * gamma(j)) /
                                Block(p->s, p->members[static_cast<std::size_t>(j)]).sum());
  result.factorLoadings.assign(gamma.data(), gamma.data() + s);
  result.loadings.assign(lambda.data(), lambda.data() + k);
  for (int i = 0; i < k; ++i) {
    const double theta = structure.Theta(x.data())(i);
    result.residualVariances.push_back(theta <= kAtBound ? 0.0 : theta * p->s(i, i));
  }
  result.fit = ModelFit(*p, structure, x, fixed, observations);
  result.defined = true;
  return result;
}

} // namespace alphacalc
