/*
 * Estimates the correlation of the normal variables assumed to lie behind pairs of ordinal items.
 * For a pair, the answers are tallied into a two-way table, cut points are fixed from its margins,
 * and the correlation alone is then found by maximising the likelihood of the cells. Cell
 * probabilities are differences of the bivariate normal distribution function at the cuts, which
 * CellGrid evaluates with two derivatives. The influences of the cells then give the asymptotic
 * variance and, multiplied over respondents, the covariances between correlations.
 * PolychoricCorrelations runs the pairs on several threads and gathers results and notes
 * afterwards on one.
 */
#include "reliability/polychoric.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <Eigen/Cholesky>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/owens_t.hpp>

#include "reliability/polychoric_cells.h"
#include "stats/run_parts.h"

namespace alphacalc {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Owen's T in double precision: Boost's default promotes to long double, three times the time,
// for an accuracy the likelihood does not use (the table of mvtnorm's values is met to 1e-14).
using DoublePolicy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

// T(h, (k - rho h) / (h s)), the term of h in Owen's formula, its limits included.
double OwenTerm(double h, double k, double rho, double s) {
  if (h == 0) return std::copysign(0.25, k); // h -> 0+: the argument runs to +-infinity
  const double a = (k - rho * h) / (h * s);
  // T(h, a) tends to half the normal tail beyond |h| as a goes to infinity, so that limit is used
  // when the division overflows.
  if (!std::isfinite(a)) return std::copysign(0.5 * NormalCdf(-std::fabs(h)), a);
  return boost::math::owens_t(h, a, DoublePolicy());
}

} // namespace

double NormalCdf(double x) {
  return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

double NormalDensity(double x) {
  if (std::isinf(x)) return 0;
  return std::exp(-0.5 * x * x) * (0.5 * std::numbers::inv_sqrtpi * std::numbers::sqrt2);
}

double BivariateNormalCdf(double h, double k, double rho) {
  // An infinite cut either empties the quadrant or leaves the other variable's margin. Settling
  // these first keeps infinities out of Owen's formula, where they can give NaN.
  if (h == -kInfinity || k == -kInfinity) return 0;
  if (h == kInfinity) return NormalCdf(k);
  if (k == kInfinity) return NormalCdf(h);
  // Both Owen terms would be 0.25 here whatever rho is, so the closed form is used: rho = 0.5
  // gives 0.25 + 1/12 = 1/3.
  if (h == 0 && k == 0) return 0.25 + std::asin(rho) / (2 * std::numbers::pi);
  const double s = std::sqrt((1 - rho) * (1 + rho));
  double p = 0.5 * (NormalCdf(h) + NormalCdf(k)) - OwenTerm(h, k, rho, s) - OwenTerm(k, h, rho, s);
  // Owen's formula takes off a further half when h and k have opposite signs, or when one is 0 and
  // the other negative. For h = 0, k = -1, rho = 0: 0.329 + 0.25 - 0 - 0.5 = 0.079, which is 0.5 *
  // NormalCdf(-1).
  const bool oppositeSides = (h < 0 && k > 0) || (h > 0 && k < 0) || ((h == 0 || k == 0) && h + k < 0);
  if (oppositeSides) p -= 0.5;
  return p;
}

double BivariateNormalDensity(double h, double k, double rho) {
  if (std::isinf(h) || std::isinf(k)) return 0;
  const double v = (1 - rho) * (1 + rho);
  const double q = h * h - 2 * rho * h * k + k * k;
  return std::exp(-0.5 * q / v) / (2 * std::numbers::pi * std::sqrt(v));
}

double BivariateNormalDensityDerivative(double h, double k, double rho) {
  if (std::isinf(h) || std::isinf(k)) return 0;
  const double v = (1 - rho) * (1 + rho);
  const double q = h * h - 2 * rho * h * k + k * k;
  return BivariateNormalDensity(h, k, rho) * ((rho + h * k) / v - rho * q / (v * v));
}

// Recodes answers as 0-based ranks of their distinct values: 5, 1, 3, 1 gives values 1, 3, 5 and
// codes 2, 0, 1, 0, so the codes keep the order but not the distances. Answers must not contain
// NaN, which equals nothing and would count as a new category each time.
std::optional<OrdinalItem> ToOrdinalItem(std::span<const double> answers, int* categories) {
  std::vector<double> values;
  for (const double answer : answers) {
    if (std::find(values.begin(), values.end(), answer) != values.end()) continue;
    values.push_back(answer);
    if (static_cast<int>(values.size()) > kMostCategories) {
      // Count them all for the message, then refuse.
      std::vector<double> all(answers.begin(), answers.end());
      std::sort(all.begin(), all.end());
      if (categories) *categories = static_cast<int>(std::unique(all.begin(), all.end()) - all.begin());
      return std::nullopt;
    }
  }
  std::sort(values.begin(), values.end());
  if (categories) *categories = static_cast<int>(values.size());
  OrdinalItem item;
  item.codes.resize(answers.size());
  for (std::size_t n = 0; n < answers.size(); ++n)
    item.codes[n] = static_cast<std::uint8_t>(std::lower_bound(values.begin(), values.end(), answers[n]) -
                                              values.begin());
  item.values = std::move(values);
  return item;
}

// Cuts the normal distribution so that each category gets its observed share: counts 20, 30, 50
// give cumulative shares 0.2 and 0.5, hence thresholds -0.842 and 0. The first and last counts
// must not be zero, since shares of 0 and 1 have infinite quantiles.
std::vector<double> ThresholdsOfCounts(std::span<const double> counts) {
  double total = 0;
  for (const double count : counts)
    total += count;
  std::vector<double> thresholds;
  const boost::math::normal normal;
  double cumulative = 0;
  for (std::size_t c = 0; c + 1 < counts.size(); ++c) {
    cumulative += counts[c];
    thresholds.push_back(boost::math::quantile(normal, cumulative / total));
  }
  return thresholds;
}

CellGrid::CellGrid(const TwoWayTable& table, std::span<const double> rowThresholds,
                   std::span<const double> colThresholds)
    : m_table(table) {
  m_rowCuts.push_back(-kInfinity);
  m_rowCuts.insert(m_rowCuts.end(), rowThresholds.begin(), rowThresholds.end());
  m_rowCuts.push_back(kInfinity);
  m_colCuts.push_back(-kInfinity);
  m_colCuts.insert(m_colCuts.end(), colThresholds.begin(), colThresholds.end());
  m_colCuts.push_back(kInfinity);
}

// Computes the log-likelihood and its derivatives in rho at fixed thresholds; outputs passed as
// null are skipped. The result is false if a cell with answers has no positive probability. The
// sums then leave that cell out, so they must not be used as a likelihood.
bool CellGrid::Evaluate(double rho, LogLikelihood* out, std::vector<double>* cells,
                        std::vector<double>* cellDerivatives) const {
  const int r = m_table.rows, c = m_table.cols;
  const int width = c + 1;
  // The distribution function and its first two derivatives in rho at the cut points, the
  // infinite ones included.
  std::array<double, (kMostCategories + 1) * (kMostCategories + 1)> f{}, d1{}, d2{};
  for (int i = 0; i <= r; ++i) {
    for (int j = 0; j <= c; ++j) {
      const double h = m_rowCuts[i], k = m_colCuts[j];
      const int at = i * width + j;
      f[at] = BivariateNormalCdf(h, k, rho);
      // The derivative of the bivariate distribution function in rho is the bivariate density at
      // the same point, so no numerical differentiation is needed.
      d1[at] = BivariateNormalDensity(h, k, rho);
      d2[at] = BivariateNormalDensityDerivative(h, k, rho);
    }
  }
  const auto cell = [&](const auto& g, int a, int b) {
    // Probability of a rectangle from its four corners. The operation is linear, so the same
    // differences applied to d1 and d2 give the derivatives of the cell probability.
    return g[(a + 1) * width + b + 1] - g[a * width + b + 1] - g[(a + 1) * width + b] + g[a * width + b];
  };
  LogLikelihood sum;
  bool finite = true;
  if (cells) cells->assign(static_cast<std::size_t>(r * c), 0);
  if (cellDerivatives) cellDerivatives->assign(static_cast<std::size_t>(r * c), 0);
  for (int a = 0; a < r; ++a) {
    for (int b = 0; b < c; ++b) {
      const double p = cell(f, a, b), p1 = cell(d1, a, b), p2 = cell(d2, a, b);
      if (cells) (*cells)[a * c + b] = p;
      if (cellDerivatives) (*cellDerivatives)[a * c + b] = p1;
      const double n = m_table(a, b);
      if (n == 0) continue;
      if (!(p > 0)) {
        finite = false;
        continue;
      }
      const double score = p1 / p;
      sum.value += n * std::log(p);
      sum.gradient += n * score;
      sum.curvature += n * (p2 / p - score * score);
    }
  }
  if (out) *out = sum;
  return finite;
}

namespace {

// The table without its empty rows and columns.
TwoWayTable Compact(const TwoWayTable& table) {
  // Empty categories would give an infinite or repeated cut, hence cells of zero width. One pass
  // suffices, since removing an empty row leaves the column sums unchanged.
  std::vector<int> rows, cols;
  for (int a = 0; a < table.rows; ++a) {
    double sum = 0;
    for (int b = 0; b < table.cols; ++b)
      sum += table(a, b);
    if (sum > 0) rows.push_back(a);
  }
  for (int b = 0; b < table.cols; ++b) {
    double sum = 0;
    for (int a = 0; a < table.rows; ++a)
      sum += table(a, b);
    if (sum > 0) cols.push_back(b);
  }
  TwoWayTable compact;
  compact.rows = static_cast<int>(rows.size());
  compact.cols = static_cast<int>(cols.size());
  for (int a = 0; a < compact.rows; ++a)
    for (int b = 0; b < compact.cols; ++b)
      compact(a, b) = table(rows[a], cols[b]);
  return compact;
}

std::vector<double> Margin(const TwoWayTable& table, bool ofRows) {
  std::vector<double> margin(ofRows ? table.rows : table.cols, 0);
  for (int a = 0; a < table.rows; ++a)
    for (int b = 0; b < table.cols; ++b)
      margin[ofRows ? a : b] += table(a, b);
  return margin;
}

// Newton's method on l'(rho) = 0 within a bracket [lo, hi] that keeps l' > 0 at lo and < 0 at hi
// (the bounds count as such until they are evaluated): a step that leaves it, or one taken
// where l is not concave, goes to the untried bound or halves the bracket.
struct Maximum {
  double rho = 0;
  double curvature = 0;
  bool atBound = false;
};

// Starts at rho = 0 and works towards the root of the gradient. For the table 40, 10 / 10, 40 both
// thresholds are 0; the gradient at the start is 38.2 and the curvature -40.5, so the first Newton
// step proposes 0.942, while the maximum is at sin(0.3 pi) = 0.809.
Maximum Maximise(const CellGrid& grid) {
  double lo = -kMostPolychoric, hi = kMostPolychoric;
  bool loTried = false, hiTried = false;
  double rho = 0;
  Maximum best;
  for (int iteration = 0; iteration < 400; ++iteration) {
    LogLikelihood l;
    const bool finite = grid.Evaluate(rho, &l);
    if (rho == lo) loTried = true;
    if (rho == hi) hiTried = true;
    if (!finite) {
      // Only near the bounds can a cell that holds answers get no probability: step inwards.
      if (rho > 0) {
        hi = rho;
        hiTried = true;
      } else {
        lo = rho;
        loTried = true;
      }
      rho = 0.5 * (lo + hi);
      continue;
    }
    best.rho = rho;
    best.curvature = l.curvature;
    if (l.gradient > 0) {
      lo = rho;
      loTried = true;
    } else if (l.gradient < 0) {
      hi = rho;
      hiTried = true;
    } else {
      // A stationary point, or, at a bound, a likelihood flat to double precision (the densities
      // at the cuts underflow there when the table puts the maximum at the bound).
      best.atBound = std::fabs(rho) == kMostPolychoric;
      return best;
    }
    if (lo >= hi) { // the gradient still points outward at a bound
      best.atBound = std::fabs(rho) == kMostPolychoric;
      return best;
    }
    // Where l is not concave, Newton's step could lead to a minimum, so the search heads for the
    // end the gradient points to.
    double next = l.curvature < 0 ? rho - l.gradient / l.curvature : (l.gradient > 0 ? hi : lo);
    if (next >= hi) {
      next = (!hiTried && hi == kMostPolychoric) ? hi : 0.5 * (lo + hi);
    } else if (next <= lo) {
      next = (!loTried && lo == -kMostPolychoric) ? lo : 0.5 * (lo + hi);
    }
    if (std::fabs(next - rho) < 1e-13 || hi - lo < 1e-13) {
      // A last evaluation at the refined point keeps rho and curvature in step, which the standard
      // error relies on; if it fails, the previous finite point stands.
      if (next != rho && grid.Evaluate(next, &l)) {
        best.rho = next;
        best.curvature = l.curvature;
      }
      return best;
    }
    rho = next;
  }
  return best;
}

// The table as estimated: without its empty rows and columns, its empty cells counted as 0.5
// when asked (*counted then says whether any was).
TwoWayTable Prepared(const TwoWayTable& table, EmptyCells emptyCells, bool* counted) {
  TwoWayTable t = Compact(table);
  if (emptyCells == EmptyCells::kAddHalf && t.rows >= 2 && t.cols >= 2) {
    for (int a = 0; a < t.rows; ++a) {
      for (int b = 0; b < t.cols; ++b) {
        if (t(a, b) == 0) {
          t(a, b) = 0.5;
          if (counted) *counted = true;
        }
      }
    }
  }
  return t;
}

} // namespace

PolychoricEstimate EstimatePolychoric(const TwoWayTable& table, EmptyCells emptyCells,
                                      bool withAsymptoticVariance) {
  PolychoricEstimate estimate;
  const TwoWayTable t = Prepared(table, emptyCells, &estimate.emptyCellsCounted);
  if (t.rows < 2 || t.cols < 2) return estimate;
  estimate.rowThresholds = ThresholdsOfCounts(Margin(t, true));
  estimate.colThresholds = ThresholdsOfCounts(Margin(t, false));
  const CellGrid grid(t, estimate.rowThresholds, estimate.colThresholds);
  const Maximum maximum = Maximise(grid);
  estimate.rho = maximum.rho;
  estimate.atBound = maximum.atBound;
  // Inverse of the observed information with the thresholds held fixed. In the 40, 10 / 10, 40
  // table the curvature at the maximum is -183.3, giving 0.074. At a bound the gradient need not
  // vanish, so no error is given.
  if (!maximum.atBound && maximum.curvature < 0) estimate.standardError = std::sqrt(-1 / maximum.curvature);
  if (withAsymptoticVariance && !maximum.atBound) {
    estimate.asymptoticVariance =
        PolychoricAsymptoticVariance(t, estimate.rowThresholds, estimate.colThresholds, maximum.rho);
    // Influences are looked up by the items' original codes, so they are kept only if no row or
    // column was removed and the cell positions still match.
    if (estimate.asymptoticVariance && t.rows == table.rows && t.cols == table.cols) {
      if (auto influence =
              PolychoricInfluence(t, estimate.rowThresholds, estimate.colThresholds, maximum.rho))
        estimate.influence = std::move(*influence);
    }
  }
  return estimate;
}

// Gives, for each cell, how much one respondent in it moves the estimate of rho, to first order.
// The score for rho is corrected for the thresholds having been estimated beforehand from the
// margins, then divided by the information. Cells without answers get 0.
std::optional<std::vector<double>> PolychoricInfluence(const TwoWayTable& table,
                                                       std::span<const double> rowThresholds,
                                                       std::span<const double> colThresholds, double rho) {
  const int r = table.rows, c = table.cols;
  if (r < 2 || c < 2 || static_cast<int>(rowThresholds.size()) != r - 1 ||
      static_cast<int>(colThresholds.size()) != c - 1 || !(std::fabs(rho) < 1))
    return std::nullopt;
  const CellGrid grid(table, rowThresholds, colThresholds);
  LogLikelihood l;
  std::vector<double> p, dp;
  if (!grid.Evaluate(rho, &l, &p, &dp)) return std::nullopt;
  const std::vector<double>& rowCuts = grid.RowCuts();
  const std::vector<double>& colCuts = grid.ColCuts();
  const double s = std::sqrt((1 - rho) * (1 + rho));
  // dP_ab / dh for a cut h of the rows bounding row a, between the column cuts lo and hi (the
  // sign of the lower cut applied by the caller); the same with rows and columns exchanged.
  const auto alongCut = [&](double h, double lo, double hi) {
    // Given one variable at h, the other is normal with mean rho h and standard deviation s; the
    // density at h times the chance of the other falling between lo and hi is the derivative.
    return NormalDensity(h) * (NormalCdf((hi - rho * h) / s) - NormalCdf((lo - rho * h) / s));
  };
  struct Side {
    Eigen::MatrixXd information; // sum of the univariate threshold scores' outer products
    Eigen::VectorXd cross;       // sum of the correlation's score times the bivariate threshold scores
    std::vector<Eigen::VectorXd> univariateScores; // per category
  };
  const auto univariate = [&](const std::vector<double>& cuts, const std::vector<double>& margin) {
    const int m = static_cast<int>(margin.size());
    Side side;
    side.information = Eigen::MatrixXd::Zero(m - 1, m - 1);
    side.cross = Eigen::VectorXd::Zero(m - 1);
    for (int a = 0; a < m; ++a) {
      const double pi = NormalCdf(cuts[a + 1]) - NormalCdf(cuts[a]);
      Eigen::VectorXd score = Eigen::VectorXd::Zero(m - 1);
      // Threshold a is the upper cut of category a and the lower cut of category a + 1, so a
      // category's score has at most two nonzero entries, with opposite signs.
      if (a < m - 1) score(a) = NormalDensity(cuts[a + 1]) / pi;
      if (a > 0) score(a - 1) = -NormalDensity(cuts[a]) / pi;
      side.information += margin[a] * score * score.transpose();
      side.univariateScores.push_back(score);
    }
    return side;
  };
  Side rows = univariate(rowCuts, Margin(table, true));
  Side cols = univariate(colCuts, Margin(table, false));
  double information = 0;
  for (int a = 0; a < r; ++a) {
    for (int b = 0; b < c; ++b) {
      const double n = table(a, b);
      if (n == 0) continue;
      const double pab = p[a * c + b];
      const double score = dp[a * c + b] / pab;
      information += n * score * score;
      // Raising a row's upper cut enlarges its cells and raising its lower cut shrinks them, hence
      // += for the first and -= for the second. The outermost cuts are infinite and are not
      // parameters, so they are skipped.
      if (a < r - 1) rows.cross(a) += n * score * alongCut(rowCuts[a + 1], colCuts[b], colCuts[b + 1]) / pab;
      if (a > 0) rows.cross(a - 1) -= n * score * alongCut(rowCuts[a], colCuts[b], colCuts[b + 1]) / pab;
      if (b < c - 1) cols.cross(b) += n * score * alongCut(colCuts[b + 1], rowCuts[a], rowCuts[a + 1]) / pab;
      if (b > 0) cols.cross(b - 1) -= n * score * alongCut(colCuts[b], rowCuts[a], rowCuts[a + 1]) / pab;
    }
  }
  if (!(information > 0)) return std::nullopt;
  // Regression weights of the correlation's score on the threshold scores: they carry the
  // uncertainty of the thresholds over to rho.
  const Eigen::VectorXd rowWeights = rows.information.ldlt().solve(rows.cross);
  const Eigen::VectorXd colWeights = cols.information.ldlt().solve(cols.cross);
  std::vector<double> influence(static_cast<std::size_t>(r * c), 0.0);
  for (int a = 0; a < r; ++a) {
    for (int b = 0; b < c; ++b) {
      const double score = dp[a * c + b] / p[a * c + b];
      const double u =
          (score - rowWeights.dot(rows.univariateScores[a]) - colWeights.dot(cols.univariateScores[b])) /
          information;
      // An empty cell can have probability 0 and so a NaN score; no respondent falls in it, so it
      // does not fail the whole result and is stored as 0.
      if (table(a, b) > 0 && !std::isfinite(u)) return std::nullopt;
      influence[a * c + b] = table(a, b) > 0 ? u : 0.0;
    }
  }
  return influence;
}

// Sums the squared influences over the respondents, cell by cell. For the table 40, 10 / 10, 40
// the threshold corrections cancel by symmetry and the variance is 1 / 183.3 = 0.00546.
std::optional<double> PolychoricAsymptoticVariance(const TwoWayTable& table,
                                                   std::span<const double> rowThresholds,
                                                   std::span<const double> colThresholds, double rho) {
  const std::optional<std::vector<double>> influence =
      PolychoricInfluence(table, rowThresholds, colThresholds, rho);
  if (!influence) return std::nullopt;
  double variance = 0;
  for (int a = 0; a < table.rows; ++a) {
    for (int b = 0; b < table.cols; ++b) {
      const double u = (*influence)[a * table.cols + b];
      variance += table(a, b) * u * u;
    }
  }
  if (!std::isfinite(variance) || !(variance > 0)) return std::nullopt;
  return variance;
}

TwoWayTable CrossTable(const OrdinalItem& x, const OrdinalItem& y) {
  TwoWayTable table;
  table.rows = x.Categories();
  table.cols = y.Categories();
  // Four tallies taken in turn, so that a run of equal answers does not wait on one counter.
  constexpr std::size_t kCells = kMostCategories * kMostCategories;
  std::array<std::uint32_t, 4 * kCells> counts{};
  const std::size_t n = std::min(x.codes.size(), y.codes.size());
  const std::uint8_t* xs = x.codes.data();
  const std::uint8_t* ys = y.codes.data();
  const int cols = table.cols;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    ++counts[xs[i] * cols + ys[i]];
    ++counts[kCells + xs[i + 1] * cols + ys[i + 1]];
    ++counts[2 * kCells + xs[i + 2] * cols + ys[i + 2]];
    ++counts[3 * kCells + xs[i + 3] * cols + ys[i + 3]];
  }
  for (; i < n; ++i)
    ++counts[xs[i] * cols + ys[i]];
  // The first tally is made a double before adding, so the four 32-bit counts cannot wrap around
  // when summed.
  for (std::size_t c = 0; c < kCells; ++c)
    table.counts[c] =
        double(counts[c]) + counts[kCells + c] + counts[2 * kCells + c] + counts[3 * kCells + c];
  return table;
}

PolychoricMatrix PolychoricCorrelations(std::span<const OrdinalItem> items,
                                        const PolychoricOptions& options) {
  const int k = static_cast<int>(items.size());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  PolychoricMatrix result;
  // NaN marks what could not be estimated: an item with fewer than two categories keeps it in its
  // whole row and column, the diagonal included.
  result.rho = Eigen::MatrixXd::Constant(k, k, nan);
  result.standardErrors = Eigen::MatrixXd::Constant(k, k, nan);
  if (options.asymptoticVariances) result.asymptoticVariances = Eigen::MatrixXd::Constant(k, k, nan);
  result.thresholds.resize(k);
  std::vector<bool> usable(k);
  for (int i = 0; i < k; ++i) {
    usable[i] = items[i].Categories() >= 2;
    if (!usable[i]) {
      result.notes.push_back({NoteCode::OrdinalOneCategory, i});
      continue;
    }
    std::vector<double> counts(items[i].Categories(), 0);
    for (const std::uint8_t code : items[i].codes)
      counts[code] += 1;
    result.thresholds[i] = ThresholdsOfCounts(counts);
    result.rho(i, i) = 1;
  }
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < k; ++i)
    for (int j = i + 1; j < k; ++j)
      if (usable[i] && usable[j]) pairs.emplace_back(i, j);
  std::vector<PolychoricEstimate> estimates(pairs.size());
  const std::size_t parts = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(options.threads, 1)), 1,
                                                    std::max<std::size_t>(pairs.size(), 1));
  RunParts(parts, [&](std::size_t part) {
    // Pairs are dealt out in turn: with 3 parts, part 0 takes pairs 0, 3, 6 and so on. Each part
    // writes only to its own entries of estimates, so no lock is needed.
    for (std::size_t p = part; p < pairs.size(); p += parts) {
      const auto [i, j] = pairs[p];
      estimates[p] =
          EstimatePolychoric(CrossTable(items[i], items[j]), options.emptyCells, options.asymptoticVariances);
    }
  });
  if (options.asymptoticVariances) {
    // The covariances of the correlations: sum over the observations of the products of their
    // influences, a block of observations at a time, in one order whatever the threads.
    bool complete = true;
    // One pair without influences, for instance one at a bound, leaves the whole covariance matrix
    // unset, since its row and column would be missing.
    for (const PolychoricEstimate& e : estimates)
      complete = complete && !e.influence.empty();
    if (complete && !pairs.empty()) {
      // Relies on all items having the same number of codes, one per respondent in the same order.
      const std::size_t n = items[0].codes.size();
      const Eigen::Index count = static_cast<Eigen::Index>(pairs.size());
      Eigen::MatrixXd covariance = Eigen::MatrixXd::Zero(count, count);
      constexpr std::size_t kBlock = 1024;
      Eigen::MatrixXd u(static_cast<Eigen::Index>(kBlock), count);
      for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t end = std::min(n, start + kBlock);
        u.resize(static_cast<Eigen::Index>(end - start), count);
        for (Eigen::Index p = 0; p < count; ++p) {
          const auto [i, j] = pairs[p];
          const std::vector<double>& influence = estimates[p].influence;
          const int cols = items[j].Categories();
          const std::uint8_t* xs = items[i].codes.data();
          const std::uint8_t* ys = items[j].codes.data();
          // Each observation takes the influence of the cell it falls in, so a row of u holds its
          // pull on each correlation, and u^T u sums the products over the block.
          for (std::size_t o = start; o < end; ++o)
            u(static_cast<Eigen::Index>(o - start), p) = influence[xs[o] * cols + ys[o]];
        }
        covariance.selfadjointView<Eigen::Lower>().rankUpdate(u.transpose());
      }
      result.correlationCovariance = covariance.selfadjointView<Eigen::Lower>();
      result.covariancePairs = pairs;
    }
  }
  // Done on one thread in pair order, so the notes come in the same order for any number of
  // threads.
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    const auto [i, j] = pairs[p];
    const PolychoricEstimate& e = estimates[p];
    if (e.rho) result.rho(i, j) = result.rho(j, i) = *e.rho;
    if (e.standardError) result.standardErrors(i, j) = result.standardErrors(j, i) = *e.standardError;
    if (options.asymptoticVariances)
      result.asymptoticVariances(i, j) = result.asymptoticVariances(j, i) =
          e.asymptoticVariance.value_or(nan);
    if (e.atBound) result.notes.push_back({NoteCode::OrdinalAtBound, i, j});
    if (e.emptyCellsCounted) result.notes.push_back({NoteCode::OrdinalEmptyCellsCounted, i, j});
  }
  return result;
}

} // namespace alphacalc
