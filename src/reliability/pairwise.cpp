/*
 * Turns answers with gaps into item means, deviations and covariances over whoever answered both
 * items, and from that matrix into reliability figures. One main pass over the respondents sums
 * products around rough item means, with indicator columns marking which answers exist, so the
 * pairwise counts, sums and products come out of one matrix product per tile. The moments must
 * exist first: AnalysePairwise reads them, stops early when nobody answered or a pair has too few
 * respondents, and otherwise hands the covariance matrix to AnalyseReliability before it adds the
 * item statistics.
 */
#include "reliability/pairwise.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>

#include "reliability/keys.h"
#include "stats/run_parts.h"

namespace alphacalc {

namespace {

// Respondents per tile. The tiles, and so the order of every sum, do not depend on the threads.
constexpr long long kTileRows = 1024;
constexpr long long kStripes = 64;
// In bytes, for the sums of the stripes together. With 1000 items a stripe takes 8 * 1000 * 3003
// bytes, about 24 MB, so 11 stripes fit instead of 64.
constexpr double kStripeMemory = 256.0 * 1024 * 1024;
// The answers per item the shifts are the mean of.
constexpr long long kShiftAnswers = 64;

// A tile's sums, with x' = x - shift (0 where not answered), m the answered indicator and t' the
// respondent's mean of answered items - totalShift (0 for a respondent without an answer):
//   xz = X'^T [X' | M | t']   (k x 2k+1)
//   mz = M^T [M | t' | t'^2]  (k x k+2)
// and over the respondents with an answer, their count and the sums of t' and t'^2.
struct TileSums {
  Eigen::MatrixXd xz, mz;
  double respondents = 0, t = 0, tt = 0;
};

// Near each item's mean, so that the sums of products lose nothing to cancellation: the mean of
// its first answers.
Eigen::VectorXd Shifts(const AnswerMatrix& answers) {
  const int k = answers.Items();
  Eigen::VectorXd sum = Eigen::VectorXd::Zero(k);
  std::vector<long long> count(static_cast<std::size_t>(k), 0);
  int settled = 0;
  // Reading stops once each item has its quota, and runs to the end only if some item has fewer
  // answers. An item nobody answered keeps a shift of 0. The shift affects rounding alone, because
  // the means add it back and covariances do not depend on it.
  for (long long i = 0; i < answers.Respondents() && settled < k; ++i) {
    const double* row = answers.Row(i);
    for (int j = 0; j < k; ++j) {
      long long& c = count[static_cast<std::size_t>(j)];
      if (c < kShiftAnswers && !std::isnan(row[j])) {
        sum(j) += row[j];
        if (++c == kShiftAnswers) ++settled;
      }
    }
  }
  for (int j = 0; j < k; ++j) {
    const long long c = count[static_cast<std::size_t>(j)];
    if (c > 0) sum(j) /= static_cast<double>(c);
  }
  return sum;
}

TileSums SumTile(const AnswerMatrix& answers, long long first, long long last, const Eigen::VectorXd& shift,
                 double totalShift) {
  const int k = answers.Items();
  const Eigen::Index rows = static_cast<Eigen::Index>(last - first);
  // Columns 0 to k-1 hold x', k to 2k-1 the answered indicator, then t' and its square. Starting
  // from zero matters: an unanswered cell then adds nothing to a product, so multiplying by
  // another item's indicator restricts a sum to the respondents who answered both.
  Eigen::MatrixXd z = Eigen::MatrixXd::Zero(rows, 2 * k + 2);
  TileSums sums;
  for (Eigen::Index r = 0; r < rows; ++r) {
    const double* row = answers.Row(first + r);
    double total = 0;
    int answered = 0;
    for (int j = 0; j < k; ++j) {
      if (std::isnan(row[j])) continue;
      z(r, j) = row[j] - shift(j);
      z(r, k + j) = 1.0;
      total += row[j];
      ++answered;
    }
    if (answered == 0) continue;
    // Uses the raw answers, not the shifted ones, because the mean of the shifts would differ with
    // the set of items answered.
    const double t = total / answered - totalShift;
    z(r, 2 * k) = t;
    z(r, 2 * k + 1) = t * t;
    sums.respondents += 1;
    sums.t += t;
    sums.tt += t * t;
  }
  // One triangle of Z^T Z holds both.
  Eigen::MatrixXd zz = Eigen::MatrixXd::Zero(2 * k + 2, 2 * k + 2);
  zz.selfadjointView<Eigen::Lower>().rankUpdate(z.transpose());
  const Eigen::MatrixXd full = zz.selfadjointView<Eigen::Lower>();
  sums.xz = full.topLeftCorner(k, 2 * k + 1);
  sums.mz = full.block(k, k, k, k + 2);
  return sums;
}

std::optional<double> Finite(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// (sum of products - sum x sum y / n) / sqrt(...): the correlation from sums over n pairs.
std::optional<double> CorrelationOfSums(double n, double sx, double sy, double sxx, double syy, double sxy) {
  if (n < 2) return std::nullopt;
  const double vx = sxx - sx * sx / n, vy = syy - sy * sy / n;
  if (!(vx > 0) || !(vy > 0)) return std::nullopt;
  return Finite((sxy - sx * sy / n) / std::sqrt(vx * vy));
}

std::optional<double> AlphaOf(const Eigen::MatrixXd& c) {
  const double k = static_cast<double>(c.rows());
  const double total = c.sum();
  // With two items of variance 1 and covariance 0.5, the sum is 3 and the trace 2, giving 2 * (1 -
  // 2/3) = 0.667. A total of zero or less has no alpha.
  if (k < 2 || !(total > 0) || !std::isfinite(total)) return std::nullopt;
  return Finite(k / (k - 1.0) * (1.0 - c.trace() / total));
}

// psych's item statistics that need R = cov2cor(C) and C whole.
void ItemStatistics(const Eigen::MatrixXd& c, std::vector<PairwiseItem>& items) {
  const Eigen::Index k = c.rows();
  const std::optional<Eigen::MatrixXd> r = CorrelationMatrix(c);
  std::optional<Eigen::VectorXd> smc;
  if (r) {
    const Eigen::LLT<Eigen::MatrixXd> llt(*r);
    // A pivot near zero means that an item is almost a linear combination of others, and the
    // inverse would be mostly round-off; then smc stays empty and rCor with it.
    if (llt.info() == Eigen::Success && (llt.matrixLLT().diagonal().array() > 1e-7).all()) {
      const Eigen::MatrixXd inverse = llt.solve(Eigen::MatrixXd::Identity(k, k));
      smc = Eigen::VectorXd::Ones(k) - inverse.diagonal().cwiseInverse();
    }
  }
  for (Eigen::Index i = 0; i < k; ++i) {
    PairwiseItem& item = items[static_cast<std::size_t>(i)];
    if (r) {
      const double sum = r->sum();
      // The item has variance 1 in R, so its column sum is its covariance with the standardized
      // total, and the sum of R is the variance of that total.
      if (sum > 0) item.stdR = Finite(r->col(i).sum() / std::sqrt(sum));
      if (smc) {
        Eigen::MatrixXd rc = *r;
        // Swaps the item variances of 1 for the part shared with the other items, so neither the
        // numerator nor the total counts an item's unique variance.
        rc.diagonal() = *smc;
        const double sumRc = rc.sum();
        if (sumRc > 0) item.rCor = Finite(rc.col(i).sum() / std::sqrt(sumRc));
      }
    }
    if (k >= 2) {
      const Eigen::MatrixXd rest = WithoutItem(c, i);
      const double vDrop = rest.sum();
      const double cDrop = c.col(i).sum() - c(i, i);
      if (vDrop > 0 && c(i, i) > 0) item.rDrop = Finite(cDrop / std::sqrt(c(i, i) * vDrop));
    }
  }
}

// Alpha and standardized alpha of C without item i, where that matrix is whole.
void AlphaIfDeleted(const Eigen::MatrixXd& c, Eigen::Index i, PairwiseItem& item) {
  if (c.rows() < 3) return;
  const Eigen::MatrixXd rest = WithoutItem(c, i);
  item.alphaIfDeleted = AlphaOf(rest);
  const std::optional<Eigen::MatrixXd> r = CorrelationMatrix(rest);
  if (r) item.stdAlphaIfDeleted = AlphaOf(*r);
}

} // namespace

PairwiseMoments ComputePairwiseMoments(const AnswerMatrix& answers, int threads) {
  const int k = answers.Items();
  const long long n = answers.Respondents();
  PairwiseMoments moments;
  const Eigen::VectorXd shift = Shifts(answers);
  const double totalShift = k > 0 ? shift.mean() : 0.0;

  // The tiles in stripes of consecutive tiles, each summed in order on one thread, then the
  // stripes in order: at most kStripes of them, fewer where their sums would take much memory.
  const long long tiles = (n + kTileRows - 1) / kTileRows;
  const double stripeBytes = 8.0 * k * (3.0 * k + 3.0);
  // Depends on the numbers of items and respondents but not on threads, which keeps the order of
  // additions, and so the rounding, fixed. At least one stripe remains even without respondents.
  const long long stripes = std::clamp<long long>(
      std::min<long long>(kStripes, static_cast<long long>(kStripeMemory / std::max(stripeBytes, 1.0))), 1,
      std::max<long long>(tiles, 1));
  std::vector<TileSums> sums(static_cast<std::size_t>(stripes));
  std::atomic<long long> next{0};
  const long long workers = std::clamp<long long>(threads, 1, stripes);
  RunParts(static_cast<std::size_t>(workers), [&](std::size_t) {
    // Workers take the next free stripe. Each stripe fills only its own slot of sums, so no lock
    // is needed and it does not matter which worker gets it.
    for (long long s = next++; s < stripes; s = next++) {
      TileSums& stripe = sums[static_cast<std::size_t>(s)];
      stripe.xz = Eigen::MatrixXd::Zero(k, 2 * k + 1);
      stripe.mz = Eigen::MatrixXd::Zero(k, k + 2);
      // Integer division spreads the tiles evenly with no overlap or omission: of 100 tiles in 64
      // stripes, stripe 0 takes tile 0 and stripe 1 tiles 1 and 2.
      for (long long t = tiles * s / stripes; t < tiles * (s + 1) / stripes; ++t) {
        const TileSums tile =
            SumTile(answers, t * kTileRows, std::min(n, (t + 1) * kTileRows), shift, totalShift);
        stripe.xz += tile.xz;
        stripe.mz += tile.mz;
        stripe.respondents += tile.respondents;
        stripe.t += tile.t;
        stripe.tt += tile.tt;
      }
    }
  });
  Eigen::MatrixXd xz = Eigen::MatrixXd::Zero(k, 2 * k + 1), mz = Eigen::MatrixXd::Zero(k, k + 2);
  double respondents = 0, st = 0, stt = 0;
  for (const TileSums& stripe : sums) {
    xz += stripe.xz;
    mz += stripe.mz;
    respondents += stripe.respondents;
    st += stripe.t;
    stt += stripe.tt;
  }

  moments.respondents = static_cast<long long>(respondents);
  moments.pairs.resize(k, k);
  for (int p = 0; p < k; ++p)
    for (int q = 0; q < k; ++q)
      moments.pairs(p, q) = std::llround(mz(p, q));
  moments.answers.resize(static_cast<std::size_t>(k));
  moments.means.resize(static_cast<std::size_t>(k));
  moments.sds.resize(static_cast<std::size_t>(k));
  moments.itemTotalR.resize(static_cast<std::size_t>(k));
  moments.covariance = Eigen::MatrixXd::Zero(k, k);
  for (int j = 0; j < k; ++j) {
    const long long count = moments.pairs(j, j);
    const double nj = static_cast<double>(count);
    const double sx = xz(j, k + j), sxx = xz(j, j);
    moments.answers[static_cast<std::size_t>(j)] = count;
    if (count >= 1) moments.means[static_cast<std::size_t>(j)] = shift(j) + sx / nj;
    if (count >= 2) {
      const double variance = std::max((sxx - sx * sx / nj) / (nj - 1.0), 0.0);
      moments.covariance(j, j) = variance;
      moments.sds[static_cast<std::size_t>(j)] = std::sqrt(variance);
    } else {
      moments.gaps.emplace_back(j, j);
    }
    // mz(j, k) and mz(j, k + 1) sum t' and t'^2 over those who answered item j, so both sides of
    // the correlation cover the same respondents.
    moments.itemTotalR[static_cast<std::size_t>(j)] =
        CorrelationOfSums(nj, sx, mz(j, k), sxx, mz(j, k + 1), xz(j, 2 * k));
  }
  moments.fewestPairs = k == 1 ? moments.answers[0] : 0;
  bool first = true;
  for (int p = 0; p < k; ++p) {
    for (int q = p + 1; q < k; ++q) {
      const long long count = moments.pairs(p, q);
      if (first || count < moments.fewestPairs) moments.fewestPairs = count;
      first = false;
      if (count < 2) {
        if (moments.answers[static_cast<std::size_t>(p)] >= 2 &&
            moments.answers[static_cast<std::size_t>(q)] >= 2)
          moments.gaps.emplace_back(p, q);
        continue;
      }
      const double npq = static_cast<double>(count);
      // xz(p, k + q) sums item p over the respondents who also answered q, and xz(q, k + p) the
      // reverse, so means and products come from the same people. Another pair may rest on
      // different people, which is why the matrix as a whole need not be positive semidefinite.
      const double c = (xz(p, q) - xz(p, k + q) * xz(q, k + p) / npq) / (npq - 1.0);
      moments.covariance(p, q) = moments.covariance(q, p) = c;
    }
  }
  std::sort(moments.gaps.begin(), moments.gaps.end());
  if (respondents >= 1) moments.totalMean = totalShift + st / respondents;
  if (respondents >= 2)
    moments.totalSd = std::sqrt(std::max((stt - st * st / respondents) / (respondents - 1.0), 0.0));
  return moments;
}

bool PositiveSemidefinite(const Eigen::MatrixXd& c) {
  if (c.rows() == 0) return true;
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(c, Eigen::EigenvaluesOnly);
  if (eigen.info() != Eigen::Success) return false;
  const Eigen::VectorXd& values = eigen.eigenvalues();
  // Eigen returns the eigenvalues in ascending order, so the largest in size is at one end. With
  // values -1e-13 and 2 the limit is -2e-12 and the matrix still passes.
  const double largest = std::max(std::abs(values(0)), std::abs(values(values.size() - 1)));
  return values(0) >= -1e-12 * largest;
}

PairwiseAnalysis AnalysePairwise(const AnswerMatrix& answers, const PairwiseOptions& options) {
  PairwiseAnalysis result;
  result.moments = ComputePairwiseMoments(answers, options.threads);
  const PairwiseMoments& m = result.moments;
  const int k = answers.Items();
  result.items.resize(static_cast<std::size_t>(k));
  result.reliability.items.resize(static_cast<std::size_t>(k));
  result.reliability.omega.level = options.level;
  result.reliability.alphaInterval.level = options.level;
  // Filled in before the early returns, because these figures do not need a complete covariance
  // matrix and hold even when it has gaps.
  for (int j = 0; j < k; ++j) {
    PairwiseItem& item = result.items[static_cast<std::size_t>(j)];
    item.answers = m.answers[static_cast<std::size_t>(j)];
    item.mean = m.means[static_cast<std::size_t>(j)];
    item.sd = m.sds[static_cast<std::size_t>(j)];
    item.rawR = m.itemTotalR[static_cast<std::size_t>(j)];
  }
  if (m.respondents == 0) {
    result.notes.push_back(ItemsNote(NoteCode::NoRespondents));
    return result;
  }
  if (!m.gaps.empty()) {
    for (const auto& [p, q] : m.gaps) {
      if (p == q)
        result.notes.push_back(ItemsNote(NoteCode::ItemNeverAnswered, {p}));
      else
        result.notes.push_back(ItemsNote(NoteCode::PairNeverAnswered, {p, q}));
    }
    // Without an item that every gap involves, the matrix of the others is whole.
    for (int j = 0; j < k; ++j) {
      // With gaps (0, 2) and (1, 2) only item 2 qualifies; with (0, 1) alone both 0 and 1 do,
      // since dropping either leaves a matrix without gaps.
      const bool inEvery = std::all_of(m.gaps.begin(), m.gaps.end(), [j](const std::pair<int, int>& gap) {
        return gap.first == j || gap.second == j;
      });
      if (inEvery) AlphaIfDeleted(m.covariance, j, result.items[static_cast<std::size_t>(j)]);
    }
    return result;
  }

  const Eigen::MatrixXd& c = m.covariance;
  result.positiveSemidefinite = PositiveSemidefinite(c);
  ReliabilityOptions reliabilityOptions;
  reliabilityOptions.observations = m.respondents;
  reliabilityOptions.level = options.level;
  reliabilityOptions.ifDeleted = options.ifDeleted;
  reliabilityOptions.threads = options.threads;
  result.reliability = AnalyseReliability(c, reliabilityOptions);
  if (!result.positiveSemidefinite) {
    result.notes.push_back(ItemsNote(NoteCode::PairwiseNotSemidefinite));
    for (GuttmanLambdas* lambdas : {&result.reliability.raw, &result.reliability.standardized}) {
      lambdas->lambda6.reset();
      lambdas->glb.reset();
    }
    // Replacing the whole fit also drops the level set through the options, so it is assigned
    // again.
    result.reliability.omega = OmegaFit{};
    result.reliability.omega.level = options.level;
    result.reliability.omega.note = Note(NoteCode::OmegaNotPositiveDefinite);
  }
  ItemStatistics(c, result.items);
  for (int j = 0; j < k; ++j)
    AlphaIfDeleted(c, j, result.items[static_cast<std::size_t>(j)]);
  return result;
}

} // namespace alphacalc
