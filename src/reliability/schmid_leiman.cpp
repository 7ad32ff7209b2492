/*
 * Splits the variance of a scale into one general factor and several group factors and derives
 * omega hierarchical, omega total and related shares from the split. The covariance matrix becomes
 * a correlation matrix R, which is factored by minimum residuals, rotated by varimax and then
 * obliquely; the correlations of the oblique factors are factored once more to give the general
 * factor. Order matters: the oblique rotation starts from the sorted varimax loadings, and items
 * are reversed only after all loadings exist. Unusable input or a matrix that cannot be factored
 * ends the work with an undefined result and a note, while an optimiser or rotation that stops
 * early only adds a note.
 */
#include "reliability/schmid_leiman.h"
#include "reliability/nlopt_turn.h"

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <Eigen/LU>
#include <Eigen/SVD>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace alphacalc {
namespace {

constexpr double kLeastUniqueness = 0.005; // psych's lower bound of the uniquenesses

// Reaches MinresObjective through the optimiser's void pointer. It refers to the matrix without
// copying it, so the matrix must outlive the optimisation.
struct MinresProblem {
  const Eigen::MatrixXd& r;
  int factors;
};

// The g principal axes of A, largest first, each scaled by the square root of its eigenvalue
// (at least 0).
Eigen::MatrixXd PrincipalAxes(const Eigen::MatrixXd& a, int factors) {
  // The solver returns eigenvalues in ascending order, so column k - 1 - j holds the j-th largest;
  // factors must not exceed the size of A.
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(a);
  const Eigen::Index k = a.rows();
  Eigen::MatrixXd axes(k, factors);
  // With uniquenesses subtracted from its diagonal, A can have negative eigenvalues. Cutting them
  // at 0 gives a zero column where the square root would give NaN.
  for (int j = 0; j < factors; ++j)
    axes.col(j) =
        eigen.eigenvectors().col(k - 1 - j) * std::sqrt(std::max(eigen.eigenvalues()(k - 1 - j), 0.0));
  return axes;
}

// ||R - diag(u) - L L'||^2 with L the axes of R - diag(u), and its gradient -2 diag(R - diag(u) -
// L L') (the axes are optimal for each u, so only u's own appearance counts).
double MinresObjective(const std::vector<double>& x, std::vector<double>& gradient, void* data) {
  const MinresProblem& p = *static_cast<const MinresProblem*>(data);
  Eigen::MatrixXd a = p.r;
  // x holds the uniquenesses u, one per variable, so a becomes R - diag(u).
  a.diagonal() -= Eigen::Map<const Eigen::VectorXd>(x.data(), static_cast<Eigen::Index>(x.size()));
  const Eigen::MatrixXd axes = PrincipalAxes(a, p.factors);
  const Eigen::MatrixXd residual = a - axes * axes.transpose();
  // An empty gradient asks for the value alone, which is how Minres compares turns.
  if (!gradient.empty())
    Eigen::Map<Eigen::VectorXd>(gradient.data(), static_cast<Eigen::Index>(x.size())) =
        -2.0 * residual.diagonal();
  return residual.squaredNorm();
}

// The squared multiple correlations 1 - 1 / diag(R^-1), within [0, 1].
std::optional<Eigen::VectorXd> SquaredMultipleCorrelations(const Eigen::MatrixXd& r) {
  // A pivot of 1e-12 or less means R is singular or not positive definite, and its inverse would
  // be meaningless. For two variables correlated 0.6 the inverse has 1 / (1 - 0.36) = 1.5625 on
  // its diagonal, which gives 1 - 1 / 1.5625 = 0.36 for each.
  const Eigen::LDLT<Eigen::MatrixXd> ldlt(r);
  if (ldlt.info() != Eigen::Success || !(ldlt.vectorD().array() > 1e-12).all()) return std::nullopt;
  const Eigen::VectorXd inverseDiagonal =
      ldlt.solve(Eigen::MatrixXd::Identity(r.rows(), r.cols())).diagonal();
  return (Eigen::VectorXd::Ones(r.rows()) - inverseDiagonal.cwiseInverse()).cwiseMax(0.0).cwiseMin(1.0);
}

struct MinresSolution {
  Eigen::MatrixXd loadings;
  Eigen::VectorXd uniquenesses;
  bool converged = false;
};

// The minimum-residual factoring of R into g factors, the optimiser run to its round-off: L-BFGS
// and SLSQP in turns, each from where the other stopped, until neither lowers the residual.
std::optional<MinresSolution> Minres(const Eigen::MatrixXd& r, int factors) {
  // The start is the share of each variable the others do not explain: a squared multiple
  // correlation of 0.36 starts its uniqueness at 0.64. Without these correlations there is no
  // start, and the factoring is given up.
  const std::optional<Eigen::VectorXd> smc = SquaredMultipleCorrelations(r);
  if (!smc) return std::nullopt;
  const int k = static_cast<int>(r.rows());
  MinresProblem problem{r, factors};
  std::vector<double> x(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i)
    x[static_cast<std::size_t>(i)] = std::clamp(1.0 - (*smc)(i), kLeastUniqueness, 1.0);
  std::vector<double> ignored;
  double best = MinresObjective(x, ignored, &problem);
  const std::vector<double> lower(x.size(), kLeastUniqueness);
  // Even turns run L-BFGS and odd turns SLSQP, six at most.
  for (int turn = 0; turn < 6; ++turn) {
    const std::vector<double> trial =
        RunNloptTurn({turn % 2 == 0 ? nlopt::LD_LBFGS : nlopt::LD_SLSQP, MinresObjective, &problem, &lower,
                      1.0, 1e-15, 1e-20, 1e-13, 20000},
                     x);
    const double reached = MinresObjective(trial, ignored, &problem);
    // The loop ends at the first turn whose relative gain is below 1e-14; a smaller gain is still
    // kept. Written as a negation, the test also ends the loop when the residual is NaN, and x
    // then stays at the last good point.
    if (!(reached < best * (1.0 - 1e-14))) {
      if (reached < best) x = trial;
      break;
    }
    best = reached;
    x = trial;
  }
  // A uniqueness within round-off of its bound rests there.
  for (double& u : x)
    u = u <= kLeastUniqueness + 1e-12 ? kLeastUniqueness : u >= 1.0 - 1e-12 ? 1.0 : u;
  MinresSolution solution;
  solution.uniquenesses = Eigen::Map<const Eigen::VectorXd>(x.data(), k);
  // The loadings are computed from the uniquenesses after these were set onto their bounds, so the
  // two parts of the solution belong together.
  Eigen::MatrixXd a = r;
  a.diagonal() -= solution.uniquenesses;
  solution.loadings = PrincipalAxes(a, factors);
  // Converged: every free uniqueness has a gradient of (nearly) zero, one at a bound points out.
  std::vector<double> gradient(x.size());
  MinresObjective(x, gradient, &problem);
  solution.converged = true;
  for (int i = 0; i < k; ++i) {
    const double u = x[static_cast<std::size_t>(i)], g = gradient[static_cast<std::size_t>(i)];
    const bool atLower = u <= kLeastUniqueness + 1e-12, atUpper = u >= 1.0 - 1e-12;
    // At the lower bound a positive gradient means the residual could fall only by going below the
    // bound, which is not allowed; the upper bound mirrors this. A NaN gradient fails all three
    // conditions and so counts as not converged.
    if (!(std::abs(g) < 1e-6 || (atLower && g > 0) || (atUpper && g < 0))) solution.converged = false;
  }
  return solution;
}

// Each column turned so that its sum is not negative.
void TurnToPositiveSums(Eigen::MatrixXd& loadings) {
  // An eigenvector is determined only up to its sign. Reversing a whole column leaves L L'
  // unchanged, so this fixes the direction without altering the fit.
  for (Eigen::Index j = 0; j < loadings.cols(); ++j)
    if (loadings.col(j).sum() < 0) loadings.col(j) = -loadings.col(j);
}

// R's stats::varimax(x, normalize = TRUE, eps = 1e-5).
Eigen::MatrixXd Varimax(const Eigen::MatrixXd& a) {
  const Eigen::Index p = a.rows(), nc = a.cols();
  if (nc < 2) return a;
  // Rows are scaled to length 1 so that variables with small communalities weigh as much in the
  // rotation as the others; the return statement restores their lengths.
  const Eigen::VectorXd sc = a.rowwise().norm();
  const Eigen::MatrixXd x = sc.cwiseInverse().asDiagonal() * a;
  Eigen::MatrixXd tt = Eigen::MatrixXd::Identity(nc, nc);
  double d = 0;
  for (int i = 1; i <= 1000; ++i) {
    const Eigen::MatrixXd z = x * tt;
    const Eigen::VectorXd columnSquares = z.array().square().colwise().sum().transpose();
    const Eigen::MatrixXd b =
        x.transpose() * (z.array().cube().matrix() - z * columnSquares.asDiagonal() / static_cast<double>(p));
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(b, Eigen::ComputeFullU | Eigen::ComputeFullV);
    // The product of the two orthogonal factors is itself orthogonal, so tt remains a pure
    // rotation and each row of the loadings keeps its sum of squares.
    tt = svd.matrixU() * svd.matrixV().transpose();
    const double dpast = d;
    d = svd.singularValues().sum();
    // d starts at 0, so the first pass cannot satisfy this test; later passes stop once the sum of
    // singular values grows by less than a relative 1e-5.
    if (d < dpast * (1.0 + 1e-5)) break;
  }
  return sc.asDiagonal() * (x * tt);
}

// GPArotation's vgQ.oblimin with gam = 0: f = sum(L^2 X) / 4, Gq = L X, X = L^2 (1 - I).
double Quartimin(const Eigen::MatrixXd& l, Eigen::MatrixXd& gq) {
  const Eigen::MatrixXd squares = l.array().square().matrix();
  Eigen::MatrixXd offDiagonal = Eigen::MatrixXd::Ones(l.cols(), l.cols());
  offDiagonal.diagonal().setZero();
  // Each entry of x is the sum of the squared loadings of the same row on the other factors. A row
  // (0.6, 0.2) has squares (0.36, 0.04) and x = (0.04, 0.36), so it adds 0.0288 / 4 = 0.0072 to f
  // and has (0.024, 0.072) in gq.
  const Eigen::MatrixXd x = squares * offDiagonal;
  gq = l.cwiseProduct(x);
  return squares.cwiseProduct(x).sum() / 4.0;
}

struct ObliqueRotation {
  Eigen::MatrixXd loadings, phi;
  bool converged = false;
  int iterations = 0;
};

// GPArotation's GPFoblq(A, Tmat = I, normalize = FALSE, eps = 1e-5, maxit = 1000) with the
// oblimin criterion, step for step.
ObliqueRotation Oblimin(const Eigen::MatrixXd& a) {
  constexpr double eps = 1e-5;
  constexpr int maxit = 1000;
  const Eigen::Index m = a.cols();
  Eigen::MatrixXd tmat = Eigen::MatrixXd::Identity(m, m);
  double al = 1;
  Eigen::MatrixXd tInverse = tmat.inverse();
  // With L = A T^-T and phi = T'T, the product L phi L' equals A A' for any invertible T, so the
  // rotation leaves the reproduced correlations alone.
  Eigen::MatrixXd l = a * tInverse.transpose();
  Eigen::MatrixXd gq;
  double f = Quartimin(l, gq);
  Eigen::MatrixXd g = -(l.transpose() * gq * tInverse).transpose();
  double s = 0;
  int iter = 0;
  for (iter = 0; iter <= maxit; ++iter) {
    // The columns of T have length 1. Taking out the part of the gradient along each column leaves
    // the direction that changes the criterion without merely stretching the column; its norm s is
    // the measure of convergence.
    const Eigen::VectorXd columnSums = tmat.cwiseProduct(g).colwise().sum().transpose();
    const Eigen::MatrixXd gp = g - tmat * columnSums.asDiagonal();
    s = std::sqrt(gp.squaredNorm());
    if (s < eps) break;
    // The step is doubled before each search, so it can grow again after earlier halvings; the
    // first trial therefore uses a step of 2.
    al *= 2;
    Eigen::MatrixXd tmatt, lt, gqt;
    double ft = f;
    for (int i = 0; i <= 10; ++i) {
      const Eigen::MatrixXd x = tmat - al * gp;
      // Scaling the columns back to length 1 keep the diagonal of phi at 1, as factor correlations
      // require.
      const Eigen::VectorXd v = x.colwise().norm().cwiseInverse().transpose();
      tmatt = x * v.asDiagonal();
      tInverse = tmatt.inverse();
      lt = a * tInverse.transpose();
      ft = Quartimin(lt, gqt);
      // A trial passes when it lowers f by more than half of s^2 times the step. After eleven
      // trials the last one is taken even if it did not pass.
      if (f - ft > 0.5 * s * s * al) break;
      al /= 2;
    }
    tmat = tmatt;
    l = lt;
    f = ft;
    // tInverse and gqt still belong to the trial just accepted, so the gradient matches the new T.
    g = -(l.transpose() * gqt * tInverse).transpose();
  }
  ObliqueRotation rotation;
  rotation.converged = s < eps;
  // A loop that runs out leaves iter at maxit + 1, hence the cap.
  rotation.iterations = std::min(iter, maxit);
  rotation.loadings = l;
  rotation.phi = tmat.transpose() * tmat;
  return rotation;
}

// Works on a copy of the result so far, so earlier notes and figures already filled in are
// returned beside the undefined mark.
HierarchicalOmega Undefined(HierarchicalOmega result, Note note) {
  result.defined = false;
  result.notes.push_back(std::move(note));
  return result;
}

} // namespace

HierarchicalOmega SchmidLeimanOmega(const Eigen::MatrixXd& covariance, int factors) {
  HierarchicalOmega result;
  result.factors = factors;
  const Eigen::Index k = covariance.rows();
  if (covariance.cols() != k || factors < 2 || factors >= k)
    return Undefined(result,
                     Note{NoteCode::FactorsOutOfRange, false, {std::to_string(k), std::to_string(factors)}});
  // The variances must be positive because the next step divides by their square roots.
  if (!covariance.allFinite() || !(covariance.diagonal().array() > 0).all())
    return Undefined(result, Note{NoteCode::ModelMatrixUnusable});
  // Variances of 4 and 9 with a covariance of 3 give 3 / (2 * 3) = 0.5. Averaging with the
  // transpose removes small asymmetries, and the diagonal is set to exactly 1 to clear round-off.
  const Eigen::VectorXd scale = covariance.diagonal().cwiseSqrt().cwiseInverse();
  Eigen::MatrixXd r = scale.asDiagonal() * (0.5 * (covariance + covariance.transpose())) * scale.asDiagonal();
  r.diagonal().setOnes();

  const std::optional<MinresSolution> minres = Minres(r, factors);
  if (!minres) return Undefined(result, Note{NoteCode::ModelMatrixUnusable});
  if (!minres->converged) result.notes.push_back(Note{NoteCode::ModelNotConverged});
  for (Eigen::Index i = 0; i < k; ++i)
    if (minres->uniquenesses(i) <= kLeastUniqueness + 1e-12)
      result.notes.push_back(Note{NoteCode::UniquenessAtBound, false, {std::to_string(i + 1)}});

  Eigen::MatrixXd unrotated = minres->loadings;
  TurnToPositiveSums(unrotated);
  Eigen::MatrixXd varimax = Varimax(unrotated);
  TurnToPositiveSums(varimax);
  std::vector<Eigen::Index> order(static_cast<std::size_t>(factors));
  std::iota(order.begin(), order.end(), 0);
  const Eigen::VectorXd sums = varimax.array().square().colwise().sum().transpose();
  // Factors are ordered by the variance they explain, largest first; the stable sort keeps the
  // order of equal ones.
  std::stable_sort(order.begin(), order.end(),
                   [&](Eigen::Index a, Eigen::Index b) { return sums(a) > sums(b); });
  result.varimaxLoadings.resize(k, factors);
  for (int j = 0; j < factors; ++j)
    result.varimaxLoadings.col(j) = varimax.col(order[static_cast<std::size_t>(j)]);

  const ObliqueRotation oblimin = Oblimin(result.varimaxLoadings);
  if (!oblimin.converged)
    result.notes.push_back(Note{NoteCode::RotationNotConverged, false, {std::to_string(oblimin.iterations)}});
  result.obliminLoadings = oblimin.loadings;
  result.factorCorrelations = oblimin.phi;

  Eigen::VectorXd b(factors);
  // Three or more factors have enough correlations for a one-factor solution of phi, whose
  // loadings are those of the factors on the general factor.
  if (factors > 2) {
    const std::optional<MinresSolution> general = Minres(oblimin.phi, 1);
    if (!general) return Undefined(result, Note{NoteCode::ModelMatrixUnusable});
    b = general->loadings.col(0);
    if (b.sum() < 0) b = -b;
  } else {
    // A single correlation cannot determine two loadings, so both get the same size, with a
    // product equal to phi: 0.36 gives 0.6 and 0.6, -0.36 gives 0.6 and -0.6.
    const double phi = oblimin.phi(0, 1);
    b << std::sqrt(std::abs(phi)), (phi < 0 ? -1.0 : 1.0) * std::sqrt(std::abs(phi));
    result.notes.push_back(Note{NoteCode::TwoFactorsEqualLoadings});
  }
  result.factorGeneralLoadings.assign(b.data(), b.data() + factors);

  const Eigen::MatrixXd& f = oblimin.loadings;
  // An item's general loading passes through the factors, and its group loading is what the
  // general factor leaves of the oblique one. An item loading 0.7 on one factor alone, with b =
  // 0.6, gets 0.7 * 0.6 = 0.42 and 0.7 * sqrt(1 - 0.36) = 0.56.
  Eigen::VectorXd general = f * b;
  Eigen::MatrixXd group(k, factors);
  for (Eigen::Index i = 0; i < k; ++i) {
    for (int j = 0; j < factors; ++j) {
      const double rest = std::max(f(i, j) * f(i, j) * (1.0 - b(j) * b(j)), 0.0);
      group(i, j) = (f(i, j) > 0 ? 1.0 : f(i, j) < 0 ? -1.0 : 0.0) * std::sqrt(rest);
    }
  }
  // Varimax is orthogonal, so the row sums of squares are the communalities; the oblique loadings
  // would not give them this way because their factors correlate.
  const Eigen::VectorXd h2 = result.varimaxLoadings.array().square().rowwise().sum();
  result.key.assign(static_cast<std::size_t>(k), 1);
  // Items that load negatively on the general factor are reversed. Loadings and correlations must
  // turn together, or the sums below would mix directions; the diagonal of r is negated twice and
  // stays 1.
  for (Eigen::Index i = 0; i < k; ++i) {
    if (general(i) < 0) {
      result.key[static_cast<std::size_t>(i)] = -1;
      general(i) = -general(i);
      group.row(i) = -group.row(i);
      r.row(i) = -r.row(i);
      r.col(i) = -r.col(i);
    }
  }
  // The sum of all entries of r is the variance of the total of the standardized, keyed items. It
  // is positive, since Minres has already refused a matrix with a pivot that is not. General
  // loadings summing to 2.5 with a vt of 10 give omegaH = 6.25 / 10 = 0.625.
  const double vt = r.sum();
  const double generalSum = general.sum();
  result.omegaH = generalSum * generalSum / vt;
  result.omegaTotal = (vt - (Eigen::VectorXd::Ones(k) - h2).sum()) / vt;
  const double generalSquares = general.squaredNorm();
  result.ecv = generalSquares / (generalSquares + group.squaredNorm());
  result.generalLoadings.assign(general.data(), general.data() + k);
  result.groupLoadings = group;
  result.communalities.assign(h2.data(), h2.data() + k);
  result.uniquenesses.assign(minres->uniquenesses.data(), minres->uniquenesses.data() + k);

  result.groups.resize(static_cast<std::size_t>(factors));
  // Each item joins exactly one group, that of its largest group loading in absolute size, so a
  // factor can end up without items; its figures are then left as they were constructed.
  for (Eigen::Index i = 0; i < k; ++i) {
    Eigen::Index largest = 0;
    group.row(i).cwiseAbs().maxCoeff(&largest);
    result.groups[static_cast<std::size_t>(largest)].items.push_back(static_cast<int>(i));
  }
  double groupSquares = 0;
  for (int j = 0; j < factors; ++j) {
    FactorGroupOmega& g = result.groups[static_cast<std::size_t>(j)];
    if (g.items.empty()) continue;
    // v is the variance of the subscale made of this group's items, and only their loadings on the
    // group's own factor are summed. A group of one item has v = 1, so its figures are squared
    // loadings.
    double v = 0, groupSum = 0, generalPart = 0;
    for (const int i : g.items) {
      groupSum += group(i, j);
      generalPart += general(i);
      for (const int other : g.items)
        v += r(i, other);
    }
    groupSquares += groupSum * groupSum;
    g.group = groupSum * groupSum / v;
    g.general = generalPart * generalPart / v;
    g.total = (groupSum * groupSum + generalPart * generalPart) / v;
  }
  result.groupShare = groupSquares / vt;
  result.defined = true;
  return result;
}

} // namespace alphacalc
