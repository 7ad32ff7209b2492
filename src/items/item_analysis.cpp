#include "items/item_analysis.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <vector>

#include <boost/math/distributions/fisher_f.hpp>

#include "stats/statistics.h"

namespace alphacalc {

namespace {

// A figure that came out finite; anything else is undefined.
OptionalReal Finite(long double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// a / sqrt(b * c) for a correlation, defined when both variances are positive.
OptionalReal Correlation(long double covariance, long double variance1, long double variance2) {
  if (!(variance1 > 0) || !(variance2 > 0)) return std::nullopt;
  const long double product = variance1 * variance2;
  if (!std::isfinite(product)) return std::nullopt;
  return Finite(covariance / std::sqrt(product));
}

// A standard deviation from a variance, rescaled from the N to the N - 1 denominator when the
// covariances divide by N.
OptionalReal StandardDeviation(long double variance, const ItemAnalysisInput& input) {
  if (!(variance >= 0)) return std::nullopt;
  if (!input.populationCovariances) return Finite(std::sqrt(variance));
  if (!input.observations || *input.observations < 2) return std::nullopt;
  const long double n = *input.observations;
  return Finite(std::sqrt(variance * n / (n - 1.0L)));
}

// k r / (1 + (k - 1) r), the standardized alpha of k items of mean inter-item correlation r.
OptionalReal StandardizedAlpha(int k, OptionalReal meanR) {
  if (!meanR) return std::nullopt;
  const long double denominator = 1.0L + (k - 1.0L) * *meanR;
  if (denominator == 0) return std::nullopt;
  return Finite(k * *meanR / denominator);
}

// The correlations of the items whose variance is positive, as ComputeCorrelations gives them;
// a correlation with an item of no variance (or a negative one, which a matrix file may give) is
// undefined. Kept as the sums the mean inter-item correlations need: of the whole matrix off its
// diagonal, and of each row.
class Correlations {
 public:
  Correlations(const RealMatrix& c, int k) : m_k(k), m_index(Count(k), 0), m_rows(Count(k), 0.0L) {
    int defined = 0;
    for (int j = 1; j <= k; ++j) {
      if (c(j, j) > 0) m_index[Count(j - 1)] = ++defined;
    }
    m_undefined = k - defined;
    RealMatrix sub(defined, defined);
    for (int p = 1; p <= k; ++p) {
      for (int q = 1; q <= k; ++q) {
        if (Index(p) > 0 && Index(q) > 0) sub(Index(p), Index(q)) = c(p, q);
      }
    }
    RealMatrix r(defined, defined);
    ComputeCorrelations(sub, defined, r);
    for (int p = 1; p <= k; ++p) {
      if (Index(p) == 0) continue;
      long double row = +0.0L;
      for (int q = 1; q <= k; ++q) {
        if (q != p && Index(q) > 0) row += r(Index(p), Index(q));
      }
      m_rows[Count(p - 1)] = row;
      m_offDiagonal += row;
    }
  }

  // The mean of r(p, q) over p != q, both other than skip (0: none); undefined when fewer than two
  // items remain or any of them has no variance. The matrix is symmetric, so the pairs with skip
  // sum to twice its row.
  OptionalReal MeanOffDiagonal(int skip) const {
    const int items = m_k - (skip > 0 ? 1 : 0);
    const bool skipDefined = skip > 0 && Index(skip) > 0;
    const int undefinedLeft = m_undefined - (skip > 0 && !skipDefined ? 1 : 0);
    if (items < 2 || undefinedLeft > 0) return std::nullopt;
    const long double sum = skipDefined ? m_offDiagonal - 2.0L * m_rows[Count(skip - 1)] : m_offDiagonal;
    return Finite(sum / (static_cast<long double>(items) * (items - 1.0L)));
  }

 private:
  static std::size_t Count(int n) { return static_cast<std::size_t>(std::max(n, 0)); }
  int Index(int p) const { return m_index[Count(p - 1)]; }

  int m_k;
  int m_undefined = 0;
  std::vector<int> m_index;
  std::vector<long double> m_rows;
  long double m_offDiagonal = +0.0L;
};

// The sums of the covariance matrix every item figure comes from: the total (rows then columns,
// as CronbachAlpha forms it), the diagonal, and each row and column. The figures of the scale
// without item j follow from them in a few operations, so the analysis costs O(k^2) after the
// covariances.
class CovarianceSums {
 public:
  CovarianceSums(const RealMatrix& c, int k)
      : m_c(c), m_k(k), m_rows(Count(k), 0.0L), m_cols(Count(k), 0.0L) {
    long double magnitude = +0.0L;
    for (int p = 1; p <= k; ++p) {
      for (int q = 1; q <= k; ++q) {
        m_total += c(p, q);
        m_rows[Count(p - 1)] += c(p, q);
        m_cols[Count(q - 1)] += c(p, q);
        magnitude += std::fabs(c(p, q));
      }
      m_diagonal += c(p, p);
    }
    // The rounding error a difference of these sums may carry: a remaining total within it of
    // zero is zero (the other items' sum does not vary), not a tiny number that blows alpha up.
    m_noise = 4.0L * (k + 2.0L) * std::numeric_limits<long double>::epsilon() * magnitude;
  }

  long double Total() const { return m_total; }
  long double Row(int j) const { return m_rows[Count(j - 1)]; }

  // The variance of the total of the other items: the sum of the matrix without row and column j.
  OptionalReal TotalWithout(int j) const {
    const long double rest = m_total - Row(j) - m_cols[Count(j - 1)] + m_c(j, j);
    if (!std::isfinite(rest) || std::fabs(rest) <= m_noise) return std::nullopt;
    return rest;
  }

  // Alpha of the scale without item j, formed as CronbachAlpha forms it: (k - 1) / (k - 2) times
  // the remaining off-diagonal sum over the remaining total.
  OptionalReal AlphaWithout(int j) const {
    const OptionalReal rest = TotalWithout(j);
    if (m_k - 1 < 2 || !rest) return std::nullopt;
    const long double offDiagonal = *rest - (m_diagonal - m_c(j, j));
    const long double items = m_k - 1.0L;
    return Finite((items / (items - 1.0L)) * (offDiagonal / *rest));
  }

 private:
  static std::size_t Count(int n) { return static_cast<std::size_t>(std::max(n, 0)); }

  const RealMatrix& m_c;
  int m_k;
  std::vector<long double> m_rows;
  std::vector<long double> m_cols;
  long double m_total = +0.0L;
  long double m_diagonal = +0.0L;
  long double m_noise = 0;
};

// Feldt (1965): (1 - alpha) / (1 - true alpha) follows F with N - 1 and (N - 1)(k - 1) degrees of
// freedom.
void FeldtInterval(const ItemAnalysisInput& input, ItemAnalysis& result) {
  if (!input.observations || *input.observations < 2 || input.k < 2) return;
  const long double df1 = *input.observations - 1.0L;
  const long double df2 = df1 * (input.k - 1.0L);
  const long double tail = (1.0L - input.level) / 2.0L;
  try {
    const boost::math::fisher_f_distribution<long double> f(df1, df2);
    result.ciLower = Finite(1.0L - (1.0L - result.alpha) * boost::math::quantile(f, 1.0L - tail));
    result.ciUpper = Finite(1.0L - (1.0L - result.alpha) * boost::math::quantile(f, tail));
  } catch (const std::exception&) {
    // A quantile beyond the representable range: the interval stays undefined.
    result.ciLower.reset();
    result.ciUpper.reset();
  }
}

} // namespace

ItemAnalysis AnalyseItems(const ItemAnalysisInput& input) {
  if (!(input.level > 0 && input.level < 1)) throw std::invalid_argument("level outside (0, 1)");
  const RealMatrix& c = input.covariances;
  const int k = input.k;

  ItemAnalysis result;
  result.k = k;
  result.observations = input.observations;
  result.dropped = input.dropped;
  result.level = input.level;
  result.alpha = CronbachAlpha(c, k);

  const CovarianceSums sums(c, k);
  const Correlations r(c, k);
  result.meanInterItemR = r.MeanOffDiagonal(0);
  result.standardizedAlpha = StandardizedAlpha(k, result.meanInterItemR);
  result.scaleSd = StandardDeviation(sums.Total(), input);
  if (input.means) {
    long double sum = +0.0L;
    for (int j = 1; j <= k; ++j)
      sum += (*input.means)(j);
    result.scaleMean = Finite(sum);
  }
  FeldtInterval(input, result);

  for (int j = 1; j <= k; ++j) {
    ItemStatistics item;
    item.label = j - 1 < static_cast<int>(input.labels.size()) ? input.labels[j - 1] : QString();
    if (input.means) item.mean = Finite((*input.means)(j));
    const long double variance = c(j, j);
    item.sd = StandardDeviation(variance, input);
    item.r = Correlation(sums.Row(j), variance, sums.Total());
    if (const OptionalReal rest = sums.TotalWithout(j))
      item.rDrop = Correlation(sums.Row(j) - variance, variance, *rest);
    item.alphaIfDeleted = sums.AlphaWithout(j);
    item.stdAlphaIfDeleted = StandardizedAlpha(k - 1, r.MeanOffDiagonal(j));
    result.items.push_back(item);
  }
  return result;
}

} // namespace alphacalc
