/*
 * Estimates means, covariances and one-factor omega from answers with gaps by full-information
 * maximum likelihood. GroupByPattern reduces the respondents to a count, mean and scatter for each
 * set of answered items, and the later steps work from these summaries alone. FitSaturated runs EM
 * for the unrestricted model; its result gives FitOneFactor the start and the parameter scales for
 * Newton's method, and OmegaIfDeleted restarts from that fit with one item removed. AnalyseFiml
 * runs the steps in this order and collects the notes. Parallel sums are kept per stripe and added
 * in stripe order, so the thread count does not change the figures.
 */
#include "reliability/fiml.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include <Eigen/Cholesky>
#include <boost/math/distributions/normal.hpp>

#include "stats/run_parts.h"

namespace alphacalc {

namespace {

// Patterns per part of the grouping (each pattern's own sums).
constexpr std::size_t kChunk = 16;

// Runs work(c) for each chunk c of `chunks` on up to threads threads.
template <typename Work> void ForEachChunk(std::size_t chunks, int threads, const Work& work) {
  // At least one worker and no more than there are chunks. With no chunks the single worker finds
  // nothing to do.
  const std::size_t workers = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), 1,
                                                      std::max<std::size_t>(chunks, 1));
  // The shared counter gives each chunk to one worker. Which worker gets it, and when, is not
  // fixed, so work(c) may write only to what belongs to chunk c.
  std::atomic<std::size_t> next{0};
  RunParts(workers, [&](std::size_t) {
    for (std::size_t c = next++; c < chunks; c = next++)
      work(c);
  });
}

// The patterns in at most 64 stripes of consecutive patterns, fewer where their sums (of
// bytesPerStripe each) would take more than 256 MiB: each stripe summed in order on one thread,
// then the stripes in order, whatever the threads.
struct Stripes {
  // The count starts at 1 and is kept there or above, as Begin and End divide by it.
  std::size_t patterns = 0, count = 1;
  // Integer division spreads the remainder: 10 patterns in 4 stripes begin at 0, 2, 5 and 7. The
  // end of a stripe is the beginning of the next, so no pattern is skipped or taken twice.
  std::size_t Begin(std::size_t stripe) const { return patterns * stripe / count; }
  std::size_t End(std::size_t stripe) const { return patterns * (stripe + 1) / count; }
};

// The thread count is deliberately no argument: the stripes decide the order of the additions and
// so the rounding.
Stripes StripesOf(const AnswerPatterns& patterns, double bytesPerStripe) {
  Stripes stripes;
  stripes.patterns = patterns.patterns.size();
  // At 18,012,000 bytes a stripe (Evaluate with 500 items) the limit allows 14 stripes; at 80,800
  // bytes (FitSaturated with 100 items) it allows thousands and the 64 decides. A stripe larger
  // than the limit gives 0 here, which the clamp raises to 1.
  const double fit = 256.0 * 1024 * 1024 / std::max(bytesPerStripe, 1.0);
  stripes.count = std::clamp<std::size_t>(std::min<std::size_t>(64, static_cast<std::size_t>(fit)), 1,
                                          std::max<std::size_t>(stripes.patterns, 1));
  return stripes;
}

// The items a pattern leaves out.
std::vector<int> Missing(const AnswerPattern& pattern, int items) {
  std::vector<int> missing;
  // One pass over both lists, which needs answered in ascending order. Of 4 items with 0 and 2
  // answered it returns 1 and 3.
  std::size_t at = 0;
  for (int j = 0; j < items; ++j) {
    if (at < pattern.answered.size() && pattern.answered[at] == j)
      ++at;
    else
      missing.push_back(j);
  }
  return missing;
}

// The sums of squares and products of a pattern's answers: the scatter about their mean plus
// count times the mean's outer product.
Eigen::MatrixXd Moments(const AnswerPattern& pattern) {
  // Answers 1 and 3 have mean 2 and scatter 2: 2 * 2^2 + 2 = 10 = 1 + 9. For a single respondent
  // the scatter is empty and the outer product is the whole.
  Eigen::MatrixXd m = static_cast<double>(pattern.count) * pattern.mean * pattern.mean.transpose();
  if (pattern.scatter.size() > 0) m += pattern.scatter;
  return m;
}

// A pattern's part of minus twice the log-likelihood, n log|S| + tr(S^-1 scatter) + n d'S^-1 d
// with S its items' covariance matrix and d its mean - mu; with the inverse A and A d.
struct PatternTerms {
  // Stays false when the covariance matrix is not positive definite or the value is not finite;
  // the other fields must not be used then.
  bool ok = false;
  double value = 0;
  Eigen::MatrixXd inverse;
  Eigen::VectorXd inverseD;
};

PatternTerms Terms(const AnswerPattern& pattern, const Eigen::MatrixXd& sigmaOo, const Eigen::VectorXd& muO) {
  PatternTerms terms;
  const Eigen::LLT<Eigen::MatrixXd> llt(sigmaOo);
  // The test of the diagonal also catches NaN, for which the comparison is false.
  if (llt.info() != Eigen::Success || !(llt.matrixLLT().diagonal().array() > 0).all()) return terms;
  const Eigen::Index p = sigmaOo.rows();
  terms.inverse = llt.solve(Eigen::MatrixXd::Identity(p, p));
  const Eigen::VectorXd d = pattern.mean - muO;
  terms.inverseD = terms.inverse * d;
  const double n = static_cast<double>(pattern.count);
  // The log-determinant comes from the Cholesky factor. The constant in 2 pi is not part of the
  // sum; it does not depend on the parameters and so moves no estimate.
  terms.value = n * 2.0 * llt.matrixLLT().diagonal().array().log().sum() + n * d.dot(terms.inverseD);
  // The trace of A times the scatter, as a sum of elementwise products of two symmetric matrices.
  // A pattern of one respondent has no scatter and adds nothing here.
  if (pattern.scatter.size() > 0) terms.value += terms.inverse.cwiseProduct(pattern.scatter).sum();
  terms.ok = std::isfinite(terms.value);
  return terms;
}

double Infinity() {
  return std::numeric_limits<double>::infinity();
}

} // namespace

// Works in three passes: find each respondent's pattern, sort the respondents' numbers by pattern,
// then compute each pattern's mean and scatter in parallel. A missing answer is a NaN in the
// matrix.
AnswerPatterns GroupByPattern(const AnswerMatrix& answers, int threads) {
  AnswerPatterns result;
  const int k = answers.Items();
  const long long n = answers.Respondents();
  result.items = k;
  result.answers.assign(static_cast<std::size_t>(k), 0);
  // Rounded up to whole groups of 64 items, 8 bytes each: 70 items take 2 groups, a key of 16
  // bytes.
  const std::size_t words = (static_cast<std::size_t>(k) + 63) / 64;
  std::unordered_map<std::string, int> index;
  std::vector<int> patternOf(static_cast<std::size_t>(n), -1);
  std::vector<long long> counts;
  std::string key(words * 8, '\0');
  for (long long i = 0; i < n; ++i) {
    std::fill(key.begin(), key.end(), '\0');
    const double* row = answers.Row(i);
    bool any = false;
    for (int j = 0; j < k; ++j) {
      if (std::isnan(row[j])) continue;
      // One bit per answered item: item 10 sets bit 2 of byte 1. Equal keys therefore mean equal
      // sets of answered items.
      key[static_cast<std::size_t>(j) / 8] =
          static_cast<char>(key[static_cast<std::size_t>(j) / 8] | (1 << (j % 8)));
      ++result.answers[static_cast<std::size_t>(j)];
      any = true;
    }
    // A respondent without a single answer keeps the pattern number -1 and is left out of the
    // respondent count.
    if (!any) continue;
    ++result.respondents;
    // The number offered is the size of counts before it grows, so a new pattern's number is its
    // place in both counts and result.patterns. For a known key the stored number is kept.
    // Patterns end up in the order of their first respondent.
    const auto [at, added] = index.emplace(key, static_cast<int>(counts.size()));
    if (added) {
      counts.push_back(0);
      AnswerPattern pattern;
      // Filled in ascending order, which Missing depends on.
      for (int j = 0; j < k; ++j)
        if (!std::isnan(row[j])) pattern.answered.push_back(j);
      result.patterns.push_back(std::move(pattern));
    }
    patternOf[static_cast<std::size_t>(i)] = at->second;
    ++counts[static_cast<std::size_t>(at->second)];
  }
  // The respondents of each pattern, in their order.
  std::vector<long long> start(counts.size() + 1, 0);
  // Running totals: counts of 3, 2 and 4 give starts 0, 3, 5 and 9, so the respondents of pattern
  // 1 are rows[3] and rows[4].
  for (std::size_t g = 0; g < counts.size(); ++g)
    start[g + 1] = start[g] + counts[g];
  std::vector<long long> rows(static_cast<std::size_t>(result.respondents));
  // The next free place of each pattern. It is a copy because start is needed unchanged for the
  // sums below.
  std::vector<long long> fill(start.begin(), start.end() - 1);
  for (long long i = 0; i < n; ++i) {
    const int g = patternOf[static_cast<std::size_t>(i)];
    if (g >= 0) rows[static_cast<std::size_t>(fill[static_cast<std::size_t>(g)]++)] = i;
  }
  const std::size_t patterns = result.patterns.size();
  // Rounded up, so 40 patterns make 3 chunks, the last with 8. Each pattern is written by the one
  // chunk that holds it, and so no lock is needed.
  ForEachChunk((patterns + kChunk - 1) / kChunk, threads, [&](std::size_t chunk) {
    for (std::size_t g = chunk * kChunk; g < std::min(patterns, (chunk + 1) * kChunk); ++g) {
      AnswerPattern& pattern = result.patterns[g];
      pattern.count = counts[g];
      const Eigen::Index p = static_cast<Eigen::Index>(pattern.answered.size());
      pattern.mean = Eigen::VectorXd::Zero(p);
      for (long long r = start[g]; r < start[g + 1]; ++r) {
        const double* row = answers.Row(rows[static_cast<std::size_t>(r)]);
        for (Eigen::Index a = 0; a < p; ++a)
          pattern.mean(a) += row[pattern.answered[static_cast<std::size_t>(a)]];
      }
      pattern.mean /= static_cast<double>(pattern.count);
      // A single respondent has no deviation from the mean. The scatter is left empty, and its
      // users test its size before they read it.
      if (pattern.count < 2) continue;
      pattern.scatter = Eigen::MatrixXd::Zero(p, p);
      Eigen::VectorXd deviation(p);
      for (long long r = start[g]; r < start[g + 1]; ++r) {
        const double* row = answers.Row(rows[static_cast<std::size_t>(r)]);
        for (Eigen::Index a = 0; a < p; ++a)
          deviation(a) = row[pattern.answered[static_cast<std::size_t>(a)]] - pattern.mean(a);
        // Updates the lower triangle alone, which halves the work.
        pattern.scatter.selfadjointView<Eigen::Lower>().rankUpdate(deviation);
      }
      // Copies the lower triangle to the upper one, as later code multiplies and sums over the
      // full matrix.
      pattern.scatter = pattern.scatter.selfadjointView<Eigen::Lower>();
    }
  });
  return result;
}

// The EM algorithm. Each iteration fills in the expected sums and products of the missing answers
// under the present mu and sigma, then takes the mean and covariance of the completed sums as the
// next estimates.
SaturatedFit FitSaturated(const AnswerPatterns& patterns, int threads, int maxIterations) {
  SaturatedFit fit;
  const int k = patterns.items;
  const double n = static_cast<double>(patterns.respondents);
  if (k == 0 || patterns.respondents == 0) return fit;
  // lavaan's start: each item's mean and variance (denominator its answers) from its answers.
  Eigen::VectorXd sum = Eigen::VectorXd::Zero(k), squares = Eigen::VectorXd::Zero(k);
  // Diagonal entry a of the moments is the sum of squares of that item's answers, so one pass over
  // the patterns gives the figures of each item.
  for (const AnswerPattern& pattern : patterns.patterns) {
    const Eigen::MatrixXd m = Moments(pattern);
    for (std::size_t a = 0; a < pattern.answered.size(); ++a) {
      const int j = pattern.answered[a];
      sum(j) += static_cast<double>(pattern.count) * pattern.mean(static_cast<Eigen::Index>(a));
      squares(j) += m(static_cast<Eigen::Index>(a), static_cast<Eigen::Index>(a));
    }
  }
  Eigen::VectorXd mu(k);
  Eigen::MatrixXd sigma = Eigen::MatrixXd::Zero(k, k);
  for (int j = 0; j < k; ++j) {
    const double answers = static_cast<double>(patterns.answers[static_cast<std::size_t>(j)]);
    mu(j) = answers > 0 ? sum(j) / answers : 0.0;
    const double variance = answers > 0 ? squares(j) / answers - mu(j) * mu(j) : 0.0;
    // An item with constant answers, or none, gets variance 1, so that the diagonal starting
    // matrix is positive definite and can be inverted in the first step.
    sigma(j, j) = variance > 0 && std::isfinite(variance) ? variance : 1.0;
  }

  // The k means and k * k products of a Part, 8 bytes each.
  const Stripes stripes = StripesOf(patterns, 8.0 * k * (k + 1.0));
  const std::size_t chunks = stripes.count;
  struct Part {
    Eigen::VectorXd t1;
    Eigen::MatrixXd t2;
    double value = 0;
    bool ok = true;
  };
  // One result per stripe, kept between iterations; hence each stripe clears its own part first.
  std::vector<Part> parts(chunks);
  double best = Infinity();
  int stalled = 0;
  for (int iteration = 1; iteration <= maxIterations; ++iteration) {
    ForEachChunk(chunks, threads, [&](std::size_t chunk) {
      Part& part = parts[chunk];
      part.t1 = Eigen::VectorXd::Zero(k);
      part.t2 = Eigen::MatrixXd::Zero(k, k);
      part.value = 0;
      part.ok = true;
      for (std::size_t g = stripes.Begin(chunk); g < stripes.End(chunk); ++g) {
        const AnswerPattern& pattern = patterns.patterns[g];
        const std::vector<int>& o = pattern.answered;
        const std::vector<int> m = Missing(pattern, k);
        const double count = static_cast<double>(pattern.count);
        // The rows and columns of the answered items alone: a pattern's likelihood involves no
        // others.
        const Eigen::MatrixXd sigmaOo = sigma(o, o);
        const PatternTerms terms = Terms(pattern, sigmaOo, mu(o));
        // Ends this stripe only. The others run on, and the failure is acted on when the parts are
        // added up.
        if (!terms.ok) {
          part.ok = false;
          return;
        }
        part.value += terms.value;
        const Eigen::MatrixXd moments = Moments(pattern);
        const Eigen::VectorXd sx = count * pattern.mean;
        // The answered items enter with their actual sums and products; only the missing ones need
        // expectations.
        part.t1(o) += sx;
        part.t2(o, o) += moments;
        if (m.empty()) continue;
        // x_m given x_o: a + beta x_o, with residual covariance sigma_mm - beta sigma_om.
        const Eigen::MatrixXd beta = sigma(m, o) * terms.inverse;
        // The intercept of the regression of the missing items on the answered ones. With means 3
        // and 2 and a slope of 0.5 it is 2, so an answer of 4 predicts 2 + 0.5 * 4 = 4.
        const Eigen::VectorXd a = mu(m) - beta * mu(o);
        const Eigen::VectorXd bsx = beta * sx;
        // The predicted values summed over the pattern's respondents: the intercept once for each,
        // the slope times the sum of their answers.
        part.t1(m) += count * a + bsx;
        // The expected products of missing and answered items, summed over the respondents. They
        // need only the pattern's sums and moments, never the single rows.
        const Eigen::MatrixXd mo = a * sx.transpose() + beta * moments;
        part.t2(m, o) += mo;
        part.t2(o, m) += mo.transpose();
        const Eigen::MatrixXd sigmaMm = sigma(m, m);
        // The first four terms are the products of the predictions with each other. The last adds
        // the spread of the missing answers about their predictions, once per respondent; without
        // it the variances of items with gaps would come out too small.
        part.t2(m, m) += count * a * a.transpose() + a * bsx.transpose() + bsx * a.transpose() +
                         beta * moments * beta.transpose() + count * (sigmaMm - beta * sigma(o, m));
      }
    });
    Eigen::VectorXd t1 = Eigen::VectorXd::Zero(k);
    Eigen::MatrixXd t2 = Eigen::MatrixXd::Zero(k, k);
    double value = 0;
    for (const Part& part : parts) {
      // Returns before means and covariance are filled in and with converged not set.
      if (!part.ok) return fit;
      t1 += part.t1;
      t2 += part.t2;
      value += part.value;
    }
    fit.minusTwoLogLikelihood = value; // at the estimates this step started from
    fit.iterations = iteration;
    const Eigen::VectorXd nextMu = t1 / n;
    // Both are divided by the number of respondents and not by the answers to an item, because the
    // expectations have completed every row.
    Eigen::MatrixXd nextSigma = t2 / n - nextMu * nextMu.transpose();
    // Removes the asymmetry left by rounding. The eval makes a temporary: without it the matrix
    // would be overwritten while its transpose is still being read.
    nextSigma = 0.5 * (nextSigma + nextSigma.transpose()).eval();
    const double scale = nextSigma.diagonal().maxCoeff();
    if (!(scale > 0) || !nextSigma.allFinite()) return fit;
    // Measured free of units: means against the largest standard deviation, covariances against
    // the largest variance. With a largest variance of 4, a mean that moves by 0.02 counts as 0.01
    // and a covariance that moves as much as 0.005.
    const double change = std::max((nextMu - mu).cwiseAbs().maxCoeff() / std::sqrt(scale),
                                   (nextSigma - sigma).cwiseAbs().maxCoeff() / scale);
    mu = nextMu;
    sigma = nextSigma;
    if (change <= 1e-13) {
      fit.converged = true;
      break;
    }
    // Where round-off keeps the steps from shrinking further, a step 1e-10 small is as converged.
    if (change < best * 0.999) {
      // Progress means a change at least 0.1 % below the smallest so far; only this resets the
      // count of stalled steps.
      best = change;
      stalled = 0;
    } else if (++stalled >= 50) {
      // Fifty steps in a row without progress end the loop, and the smallest change recorded
      // decides whether it counts as converged.
      fit.converged = best <= 1e-10;
      break;
    }
  }
  // Filled in even when the iterations ran out, so callers have to look at converged first.
  fit.means = mu;
  fit.covariance = sigma;
  if (fit.converged) {
    // The loop's value belongs to the estimates before the last update, so it is computed once
    // more at the final ones.
    double value = 0;
    for (const AnswerPattern& pattern : patterns.patterns)
      value += Terms(pattern, sigma(pattern.answered, pattern.answered), mu(pattern.answered)).value;
    fit.minusTwoLogLikelihood = value;
  }
  return fit;
}

namespace {

// Minus twice the log-likelihood of the one-factor model at theta = (mu, lambda, psi), its
// gradient and (with hessian) its Hessian. With A = S^-1 of a pattern's items, d its mean - mu,
// B = A (scatter / n + d d') A and W = n (A - B), the pattern adds
//   to the gradient: mu -2 n A d, lambda 2 W lambda, psi diag W;
//   to the Hessian, with uA = A lambda, uB = B lambda, cA = lambda' uA, cB = lambda' uB,
//   s = lambda' A d (each over the pattern's items):
//     mu mu        2 n A_ij
//     mu lambda    2 n (A_ij s + uA_i (Ad)_j)
//     mu psi       2 n A_ij (Ad)_j
//     lambda lambda n (2 cB A_ij - 2 cA A_ij + 2 cA B_ij - 2 uA_i uA_j + 2 uA_i uB_j + 2 uB_i uA_j) + 2 W_ij
//     lambda psi   n (2 A_ij uB_j - 2 A_ij uA_j + 2 B_ij uA_j)
//     psi psi      n (2 A_ij B_ij - A_ij^2)
// (from d2 F = n tr((-A dS A + A dS B + B dS A) dS) + n tr((A - B) d2S) - 2 n tr(A dS A) d dmu' ...).
struct Evaluation {
  // True only when each pattern could be evaluated and the totals are finite. The parts of the
  // stripes use the same type as the total.
  bool ok = false;
  double value = 0;
  Eigen::VectorXd gradient;
  Eigen::MatrixXd hessian;
};

// Theta holds three blocks of k: item j has its mean at j, its loading at k + j and its residual
// variance at 2k + j. Gradient and Hessian follow the same layout.
Evaluation Evaluate(const AnswerPatterns& patterns, const Eigen::VectorXd& theta, bool hessian, int threads) {
  const int k = patterns.items;
  const Eigen::VectorXd mu = theta.segment(0, k), lambda = theta.segment(k, k), psi = theta.segment(2 * k, k);
  // Room for a gradient of 3k and a Hessian of 3k by 3k. It is counted even when no Hessian is
  // asked for, so the stripes and the rounding of the value are the same either way.
  const Stripes stripes = StripesOf(patterns, 8.0 * 3 * k * (3.0 * k + 1.0));
  const std::size_t chunks = stripes.count;
  std::vector<Evaluation> parts(chunks);
  ForEachChunk(chunks, threads, [&](std::size_t chunk) {
    Evaluation& part = parts[chunk];
    part.ok = true;
    part.gradient = Eigen::VectorXd::Zero(3 * k);
    if (hessian) part.hessian = Eigen::MatrixXd::Zero(3 * k, 3 * k);
    for (std::size_t g = stripes.Begin(chunk); g < stripes.End(chunk); ++g) {
      const AnswerPattern& pattern = patterns.patterns[g];
      const std::vector<int>& o = pattern.answered;
      const Eigen::Index p = static_cast<Eigen::Index>(o.size());
      const double n = static_cast<double>(pattern.count);
      const Eigen::VectorXd l = lambda(o);
      // The model's covariance matrix of the answered items, lambda lambda' + diag(psi), built
      // without the rows of the others.
      Eigen::MatrixXd sigmaOo = l * l.transpose();
      sigmaOo.diagonal() += psi(o);
      const PatternTerms terms = Terms(pattern, sigmaOo, mu(o));
      if (!terms.ok) {
        part.ok = false;
        return;
      }
      part.value += terms.value;
      const Eigen::MatrixXd& a = terms.inverse;
      const Eigen::VectorXd& ad = terms.inverseD;
      // A (scatter / n + d d') A in two pieces: A d is already known, so the second is its outer
      // product, and the first is left out where the scatter is empty.
      Eigen::MatrixXd b = ad * ad.transpose();
      if (pattern.scatter.size() > 0) b += a * pattern.scatter * a / n;
      const Eigen::MatrixXd w = n * (a - b);
      const Eigen::VectorXd wl = w * l;
      for (Eigen::Index i = 0; i < p; ++i) {
        // From the place within the pattern to the item's number in the whole parameter vector.
        const int gi = o[static_cast<std::size_t>(i)];
        part.gradient(gi) -= 2.0 * n * ad(i);
        part.gradient(k + gi) += 2.0 * wl(i);
        part.gradient(2 * k + gi) += w(i, i);
      }
      if (!hessian) continue;
      const Eigen::VectorXd ua = a * l, ub = b * l;
      const double ca = l.dot(ua), cb = l.dot(ub), s = l.dot(ad);
      Eigen::MatrixXd& h = part.hessian;
      // Runs over the ordered pairs, so the blocks on the diagonal get both halves by themselves.
      // The blocks between different kinds of parameter are written twice, once at the transposed
      // place, which keeps the Hessian symmetric for the factorisation.
      for (Eigen::Index i = 0; i < p; ++i) {
        const int gi = o[static_cast<std::size_t>(i)];
        for (Eigen::Index j = 0; j < p; ++j) {
          const int gj = o[static_cast<std::size_t>(j)];
          const double aij = a(i, j), bij = b(i, j);
          h(gi, gj) += 2.0 * n * aij;
          const double muLambda = 2.0 * n * (aij * s + ua(i) * ad(j));
          h(gi, k + gj) += muLambda;
          h(k + gj, gi) += muLambda;
          const double muPsi = 2.0 * n * aij * ad(j);
          h(gi, 2 * k + gj) += muPsi;
          h(2 * k + gj, gi) += muPsi;
          h(k + gi, k + gj) += n * (2.0 * cb * aij - 2.0 * ca * aij + 2.0 * ca * bij - 2.0 * ua(i) * ua(j) +
                                    2.0 * ua(i) * ub(j) + 2.0 * ub(i) * ua(j)) +
                               2.0 * w(i, j);
          const double lambdaPsi = n * (2.0 * aij * ub(j) - 2.0 * aij * ua(j) + 2.0 * bij * ua(j));
          h(k + gi, 2 * k + gj) += lambdaPsi;
          h(2 * k + gj, k + gi) += lambdaPsi;
          h(2 * k + gi, 2 * k + gj) += n * (2.0 * aij * bij - aij * aij);
        }
      }
    }
  });
  Evaluation total;
  total.gradient = Eigen::VectorXd::Zero(3 * k);
  if (hessian) total.hessian = Eigen::MatrixXd::Zero(3 * k, 3 * k);
  for (const Evaluation& part : parts) {
    // What has been added up so far is incomplete; ok is still false, and callers must not read
    // the rest.
    if (!part.ok) return total;
    total.value += part.value;
    total.gradient += part.gradient;
    if (hessian) total.hessian += part.hessian;
  }
  total.ok =
      std::isfinite(total.value) && total.gradient.allFinite() && (!hessian || total.hessian.allFinite());
  return total;
}

// The Newton step -H^-1 g, with H made positive definite (a multiple of its diagonal added) where
// it is not.
std::optional<Eigen::VectorXd> NewtonStep(const Eigen::MatrixXd& h, const Eigen::VectorXd& g) {
  // The first try uses H as it is. After that the multiple goes 1e-8, 1e-7 and so on, up to 1e30
  // at the fortieth try.
  double ridge = 0;
  // Absolute values, so that the addition raises the diagonal even where the curvature is
  // negative, and the floor keeps it above zero. Scaling by the diagonal treats parameters of
  // different units alike.
  const Eigen::VectorXd diagonal = h.diagonal().cwiseAbs().cwiseMax(1e-300);
  for (int attempt = 0; attempt < 40; ++attempt) {
    Eigen::MatrixXd m = h;
    if (ridge > 0) m.diagonal() += ridge * diagonal;
    const Eigen::LDLT<Eigen::MatrixXd> ldlt(m);
    // Positive pivots mean a positive definite matrix, and only then does the step point downhill.
    if (ldlt.info() == Eigen::Success && (ldlt.vectorD().array() > 0).all()) {
      Eigen::VectorXd step = -ldlt.solve(g);
      if (step.allFinite()) return step;
    }
    ridge = ridge == 0 ? 1e-8 : ridge * 10;
  }
  // NewtonFit takes this as the end of the iterations, without convergence.
  return std::nullopt;
}

// Newton's method from theta = (mu, lambda, psi); size holds each parameter's scale (the item's
// SD for its mean and loading, its variance for its residual variance), which the steps are
// measured against.
FimlOmega NewtonFit(const AnswerPatterns& patterns, Eigen::VectorXd theta, const Eigen::VectorXd& size,
                    double level, int threads) {
  FimlOmega fit;
  fit.level = level;
  const int k = patterns.items;
  Evaluation current = Evaluate(patterns, theta, true, threads);
  if (!current.ok) return fit;
  bool converged = false;
  for (int iteration = 1; iteration <= 200 && !converged; ++iteration) {
    fit.iterations = iteration;
    const std::optional<Eigen::VectorXd> step = NewtonStep(current.hessian, current.gradient);
    if (!step) break;
    // The full step, before any halving, in units of each parameter's scale; a halved step would
    // look small without being near the minimum.
    const double relative = step->cwiseQuotient(size).cwiseAbs().maxCoeff();
    bool moved = false;
    // Halves the step until the value no longer rises, 34 lengths at the most (2^-33 is the last
    // above 1e-10). A trial with a residual variance so low that a matrix is not positive definite
    // fails ok and is halved as well.
    for (double t = 1.0; t >= 1e-10; t *= 0.5) {
      const Eigen::VectorXd trial = theta + t * *step;
      Evaluation next = Evaluate(patterns, trial, true, threads);
      // Near the minimum the value changes by less than its rounding, so a tiny rise is let
      // through: 5e-9 at a value of 5000.
      if (next.ok && next.value <= current.value + 1e-12 * std::abs(current.value)) {
        theta = trial;
        // The gradient and Hessian move along with theta. The next step and, at the end, the
        // standard error depend on the two belonging together.
        current = std::move(next);
        moved = true;
        break;
      }
    }
    // Newton's steps shrink quadratically: one of 1e-9 leaves the estimates at round-off.
    if (relative <= 1e-9) converged = moved || relative <= 1e-12;
    // No length of the step was acceptable and the step was not small enough either, so another
    // round would only repeat it.
    if (!moved && !converged) break;
  }
  if (!converged) return fit;

  fit.converged = true;
  fit.minusTwoLogLikelihood = current.value;
  fit.means = theta.segment(0, k);
  Eigen::VectorXd lambda = theta.segment(k, k);
  const Eigen::VectorXd psi = theta.segment(2 * k, k);
  // The likelihood is the same for lambda and -lambda; the reported loadings get a non-negative
  // sum. Theta itself keeps its sign.
  if (lambda.sum() < 0) lambda = -lambda;
  fit.loadings = lambda;
  fit.residualVariances = psi;
  // Omega is the squared sum of the loadings over itself plus the residual variances. Three
  // loadings of 0.7 with residuals of 0.51 give 4.41 / (4.41 + 1.53) = 0.742.
  const double sum = lambda.sum(), t = psi.sum(), d = sum * sum + t;
  fit.total = sum * sum / d;
  // The steps put no bound on psi, so an estimate can end at or below zero. Omega is still
  // reported then, but without a standard error or interval.
  fit.heywood = !(psi.array() > 0).all();
  if (fit.heywood || !(level > 0 && level < 1)) return fit;
  // The covariance of the estimates is the inverse of the observed information, H / 2.
  const Eigen::LDLT<Eigen::MatrixXd> ldlt(0.5 * current.hessian);
  if (ldlt.info() != Eigen::Success || !(ldlt.vectorD().array() > 0).all()) return fit;
  Eigen::VectorXd gradient = Eigen::VectorXd::Zero(3 * k);
  // lambda's sign as estimated: omega's gradient turns with it.
  const double sign = theta.segment(k, k).sum() < 0 ? -1.0 : 1.0;
  // The delta method: the derivative of omega is 2 sum t / d^2 for a loading and -sum^2 / d^2 for
  // a residual variance, about 0.182 and -0.125 in the example above. The means do not enter omega
  // and keep zero.
  gradient.segment(k, k).setConstant(sign * 2.0 * sum * t / (d * d));
  gradient.segment(2 * k, k).setConstant(-sum * sum / (d * d));
  // Solving with the factorisation gives g' V g without forming the inverse V.
  const double variance = gradient.dot(ldlt.solve(gradient));
  if (!(variance >= 0) || !std::isfinite(variance)) return fit;
  fit.standardError = std::sqrt(variance);
  // A level of 0.95 asks for the 0.975 quantile, about 1.96, which leaves half of the remainder on
  // each side.
  const double z = boost::math::quantile(boost::math::normal(), 0.5 + 0.5 * level);
  fit.lower = *fit.total - z * *fit.standardError;
  fit.upper = *fit.total + z * *fit.standardError;
  return fit;
}

// The patterns as they would be without item j: its answers left out, a pattern that answered only
// it left out, the items after it one place lower.
AnswerPatterns WithoutItem(const AnswerPatterns& patterns, int j) {
  // No return to the raw answers is needed, because the mean and scatter of the other items do not
  // depend on the one removed. Patterns that become alike are not merged; the likelihood is a sum
  // over patterns, so its value is the same.
  AnswerPatterns rest;
  rest.items = patterns.items - 1;
  rest.answers = patterns.answers;
  rest.answers.erase(rest.answers.begin() + j);
  for (const AnswerPattern& pattern : patterns.patterns) {
    const auto at = std::find(pattern.answered.begin(), pattern.answered.end(), j);
    if (at == pattern.answered.end()) {
      AnswerPattern copy = pattern;
      // The comparison counts as 0 or 1: without item 2, item 3 becomes 2 and item 1 stays 1.
      for (int& item : copy.answered)
        item -= item > j;
      rest.respondents += copy.count;
      rest.patterns.push_back(std::move(copy));
      continue;
    }
    // These respondents have no answer left, so they drop out of the count too.
    if (pattern.answered.size() == 1) continue;
    const Eigen::Index a = at - pattern.answered.begin();
    AnswerPattern less;
    less.count = pattern.count;
    std::vector<int> kept;
    for (Eigen::Index b = 0; b < static_cast<Eigen::Index>(pattern.answered.size()); ++b) {
      if (b == a) continue;
      // Kept holds places within the pattern and answered holds item numbers. For items 1, 3 and 4
      // without item 3, kept is 0, 2 and answered becomes 1, 3.
      kept.push_back(static_cast<int>(b));
      const int item = pattern.answered[static_cast<std::size_t>(b)];
      less.answered.push_back(item - (item > j));
    }
    less.mean = pattern.mean(kept);
    if (pattern.scatter.size() > 0) less.scatter = pattern.scatter(kept, kept);
    rest.respondents += less.count;
    rest.patterns.push_back(std::move(less));
  }
  return rest;
}

// Takes item j's entry out of each of the three blocks and closes the gaps: with k = 4 and j = 1
// the entries 1, 5 and 9 go, and 9 remain.
Eigen::VectorXd Without(const Eigen::VectorXd& theta, int k, int j) {
  Eigen::VectorXd rest(3 * (k - 1));
  for (int block = 0; block < 3; ++block) {
    rest.segment(block * (k - 1), j) = theta.segment(block * k, j);
    rest.segment(block * (k - 1) + j, k - 1 - j) = theta.segment(block * k + j + 1, k - 1 - j);
  }
  return rest;
}

// Each parameter's scale from the saturated covariance matrix.
Eigen::VectorXd Sizes(const Eigen::MatrixXd& s) {
  // Laid out like theta. NewtonFit divides by these, so the variances have to be above zero.
  const Eigen::Index k = s.rows();
  Eigen::VectorXd size(3 * k);
  for (Eigen::Index j = 0; j < k; ++j) {
    const double sd = std::sqrt(s(j, j));
    size(j) = sd;
    size(k + j) = sd;
    size(2 * k + j) = s(j, j);
  }
  return size;
}

// Puts the three blocks back in the order Evaluate expects. The fit must have converged, as the
// vectors are filled in only then.
Eigen::VectorXd Parameters(const FimlOmega& fit) {
  const Eigen::Index k = fit.means.size();
  Eigen::VectorXd theta(3 * k);
  theta << fit.means, fit.loadings, fit.residualVariances;
  return theta;
}

} // namespace

FimlOmega FitOneFactor(const AnswerPatterns& patterns, const SaturatedFit& saturated, double level,
                       int threads) {
  FimlOmega fit;
  fit.level = level;
  const int k = patterns.items;
  // Two items have two variances and one covariance, too few for two loadings and two residual
  // variances, so three items are the least.
  if (k < 3 || !saturated.converged) return fit;
  const Eigen::MatrixXd& s = saturated.covariance;
  const OmegaFit start = FitOmega(s, 0, level);
  Eigen::VectorXd theta(3 * k);
  theta.segment(0, k) = saturated.means;
  for (int j = 0; j < k; ++j) {
    const double variance = s(j, j);
    const bool started = start.converged && start.loadings.size() == static_cast<std::size_t>(k);
    // Without a usable start half of each variance goes to the factor: a variance of 2 gives a
    // loading of 1 and a residual of 1.
    const double loading = started ? start.loadings[static_cast<std::size_t>(j)] : std::sqrt(0.5 * variance);
    const double residual = started ? start.residualVariances[static_cast<std::size_t>(j)] : 0.5 * variance;
    theta(k + j) = loading;
    // A start of zero or less is raised to 5 % of the variance, so that the first matrices are
    // positive definite and Evaluate succeeds.
    theta(2 * k + j) = std::max(residual, 0.05 * variance);
  }
  return NewtonFit(patterns, theta, Sizes(s), level, threads);
}

std::vector<std::optional<double>> OmegaIfDeleted(const AnswerPatterns& patterns,
                                                  const SaturatedFit& saturated, const FimlOmega& fit,
                                                  int threads) {
  const int k = patterns.items;
  std::vector<std::optional<double>> omegas(static_cast<std::size_t>(std::max(k, 0)));
  // Taking one item from three would leave too few for the model. The entries all stay empty then,
  // as they do when the full fit is missing or has a residual variance at or below zero to start
  // from.
  if (k < 4 || !fit.converged || fit.heywood) return omegas;
  const Eigen::VectorXd theta = Parameters(fit), size = Sizes(saturated.covariance);
  for (int j = 0; j < k; ++j) {
    // Each refit starts at the full model's estimates less the item's own three, usually close to
    // the answer. The level of 0 makes NewtonFit return before the interval, and a refit that does
    // not converge leaves its entry empty.
    const AnswerPatterns rest = WithoutItem(patterns, j);
    omegas[static_cast<std::size_t>(j)] =
        NewtonFit(rest, Without(theta, k, j), Without(size, k, j), 0, threads).total;
  }
  return omegas;
}

FimlAnalysis AnalyseFiml(const AnswerMatrix& answers, const FimlOptions& options) {
  FimlAnalysis result;
  const int k = answers.Items();
  // Done before any return, so that the result has one entry per item even when nothing could be
  // estimated.
  result.reliability.items.resize(static_cast<std::size_t>(k));
  result.reliability.omega.level = options.level;
  result.reliability.alphaInterval.level = options.level;
  result.omega.level = options.level;
  const AnswerPatterns patterns = GroupByPattern(answers, options.threads);
  result.respondents = patterns.respondents;
  result.answers = patterns.answers;
  result.patterns = static_cast<int>(patterns.patterns.size());
  if (patterns.respondents == 0) {
    result.notes.push_back(ItemsNote(NoteCode::NoRespondents));
    return result;
  }
  bool unanswered = false;
  // Goes through all the items before returning, so that each one without answers gets its own
  // note.
  for (int j = 0; j < k; ++j) {
    if (patterns.answers[static_cast<std::size_t>(j)] == 0) {
      result.notes.push_back(ItemsNote(NoteCode::ItemNeverAnswered, {j}));
      unanswered = true;
    }
  }
  if (unanswered) return result;
  // Pairs no respondent answered together: the saturated model leaves their covariance to its
  // start, so the figures from its matrix are undefined (the one-factor model still determines
  // it).
  Eigen::Matrix<long long, Eigen::Dynamic, Eigen::Dynamic> together =
      Eigen::Matrix<long long, Eigen::Dynamic, Eigen::Dynamic>::Zero(k, k);
  for (const AnswerPattern& pattern : patterns.patterns)
    for (int p : pattern.answered)
      for (int q : pattern.answered)
        together(p, q) += pattern.count;
  bool gaps = false;
  for (int p = 0; p < k; ++p) {
    // Only pairs with q above p, since the matrix is symmetric and one note a pair is enough.
    for (int q = p + 1; q < k; ++q) {
      if (together(p, q) == 0) {
        result.notes.push_back(ItemsNote(NoteCode::PairNeverAnswered, {p, q}));
        gaps = true;
      }
    }
  }

  result.saturated = FitSaturated(patterns, options.threads);
  // The one-factor fit takes its start and scales from this result, so nothing further can be done
  // without it.
  if (!result.saturated.converged) {
    result.notes.push_back(ItemsNote(NoteCode::FimlNotConverged));
    return result;
  }
  result.omega = FitOneFactor(patterns, result.saturated, options.level, options.threads);
  // With fewer than three items the fit is never attempted; that case has its own note at the end.
  if (k >= 3 && !result.omega.converged) result.notes.push_back(ItemsNote(NoteCode::FimlNotConverged));
  if (result.omega.converged && result.omega.heywood)
    result.notes.push_back(ItemsNote(NoteCode::FimlHeywood));
  if (!gaps) {
    const double n = static_cast<double>(patterns.respondents);
    ReliabilityOptions reliabilityOptions;
    reliabilityOptions.observations = patterns.respondents;
    reliabilityOptions.level = options.level;
    reliabilityOptions.ifDeleted = options.ifDeleted;
    reliabilityOptions.threads = options.threads;
    // From the denominator n to n - 1: with 50 respondents the factor is 50 / 49 = 1.0204. A
    // single respondent would divide by zero, so the matrix is then passed as it is. The explicit
    // MatrixXd gives both branches the same type.
    const Eigen::MatrixXd c =
        n >= 2 ? Eigen::MatrixXd(result.saturated.covariance * (n / (n - 1.0))) : result.saturated.covariance;
    // Replaces the whole of result.reliability, so the omega figures have to be written after it.
    result.reliability = AnalyseReliability(c, reliabilityOptions);
  }
  // Omega without each item by FIML too, from the answers to the other items.
  for (ItemReliability& item : result.reliability.items)
    item.omegaIfDeleted.reset();
  if (options.ifDeleted && k <= kMostItemsIfDeleted) {
    // Runs even when some pairs were never answered together; it needs the patterns and the
    // converged fits, not the reliability figures from the covariance matrix.
    const std::vector<std::optional<double>> omegas =
        OmegaIfDeleted(patterns, result.saturated, result.omega, options.threads);
    for (int j = 0; j < k; ++j)
      result.reliability.items[static_cast<std::size_t>(j)].omegaIfDeleted =
          omegas[static_cast<std::size_t>(j)];
  }
  OmegaFit& omega = result.reliability.omega;
  // Cleared first, so that nothing of the omega computed from the covariance matrix remains beside
  // the figures copied in below.
  omega = OmegaFit{};
  omega.level = options.level;
  omega.converged = result.omega.converged;
  omega.heywood = result.omega.heywood;
  omega.total = result.omega.total;
  // When the fit did not converge the vectors are empty, and empty lists are copied.
  omega.loadings.assign(result.omega.loadings.data(),
                        result.omega.loadings.data() + result.omega.loadings.size());
  omega.residualVariances.assign(result.omega.residualVariances.data(),
                                 result.omega.residualVariances.data() +
                                     result.omega.residualVariances.size());
  omega.lower = result.omega.lower;
  omega.upper = result.omega.upper;
  omega.standardError = result.omega.standardError;
  // Tested first, because with fewer than three items the fit is also unconverged and would
  // otherwise get the less exact note.
  if (k < 3)
    omega.note = Note(NoteCode::OmegaFewerThanThreeItems);
  else if (!result.omega.converged)
    omega.note = Note(NoteCode::OmegaNotConverged);
  else if (result.omega.heywood)
    omega.note = Note(NoteCode::OmegaHeywood);
  return result;
}

} // namespace alphacalc
