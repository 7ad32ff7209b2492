#include "items/item_analysis.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <vector>

#include <boost/math/distributions/fisher_f.hpp>

#include "items/figures.h"
#include "items/ordinal_analysis.h"
#include "reliability/bootstrap.h"
#include "reliability/keys.h"
#include "stats/statistics.h"
#include "textio/number_fields.h"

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

// The figures of alpha and of the items from the moments, as they were before the reliability
// library.
ItemAnalysis AlphaFigures(const ItemAnalysisInput& input) {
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

// The covariance matrix in double precision with the N - 1 denominator the coefficients take.
Eigen::MatrixXd SampleCovariances(const ItemAnalysisInput& input) {
  const int k = input.k;
  Eigen::MatrixXd c(k, k);
  long double scale = 1.0L;
  if (input.populationCovariances && input.observations && *input.observations >= 2)
    scale = static_cast<long double>(*input.observations) / (*input.observations - 1.0L);
  for (int p = 1; p <= k; ++p) {
    for (int q = 1; q <= k; ++q)
      c(p - 1, q - 1) = static_cast<double>(input.covariances(p, q) * scale);
  }
  return c;
}

// The items (0-based) the principal component of the items as given suggests reversing.
std::vector<int> Suggested(const Eigen::MatrixXd& c) {
  const std::optional<Eigen::MatrixXd> r = CorrelationMatrix(c);
  if (!r) return {};
  return FirstComponent(*r).SuggestedReverse();
}

std::vector<bool> Chosen(const ItemAnalysisInput& input, const std::vector<int>& suggested) {
  std::vector<bool> reverse(static_cast<std::size_t>(std::max(input.k, 0)), false);
  switch (input.request.reverse) {
  case ReverseItems::None:
    break;
  case ReverseItems::Auto:
    for (int j : suggested)
      reverse[static_cast<std::size_t>(j)] = true;
    break;
  case ReverseItems::Listed:
    for (const QString& label : input.request.reverseLabels) {
      const auto at = std::find(input.labels.begin(), input.labels.end(), label);
      if (at == input.labels.end())
        throw std::runtime_error(
            QCoreApplication::translate("ItemAnalysis", "逆転する項目 \"%1\" がありません")
                .arg(label)
                .toStdString());
      reverse[static_cast<std::size_t>(at - input.labels.begin())] = true;
    }
    break;
  case ReverseItems::Positions:
    for (int j : input.request.reverseItems) {
      if (j < 0 || j >= input.k) throw std::invalid_argument("reverseItems: no such item");
      reverse[static_cast<std::size_t>(j)] = true;
    }
    break;
  }
  return reverse;
}

// A reliability lies between 0 and 1; an asymptotic interval can reach beyond (few observations,
// an alpha near an end). Each such limit stays as computed, and a note says it lies outside.
void NoteLimitsBeyondRange(ItemAnalysis& result) {
  const auto field = [](double value) { return RealField(static_cast<long double>(value), 0, 5); };
  const auto note = [&](const std::string& interval, const std::optional<double>& lower,
                        const std::optional<double>& upper) {
    const bool low = lower && *lower < 0;
    const bool high = upper && *upper > 1;
    if (!low && !high) return;
    result.reliability.notes.push_back(
        Note{NoteCode::IntervalBeyondRange,
             false,
             {interval, low ? field(*lower) : std::string(), high ? field(*upper) : std::string()}});
  };
  const auto real = [](const OptionalReal& value) {
    return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
  };
  const ReliabilityAnalysis& r = result.reliability;
  note(QCoreApplication::translate("ItemAnalysis", "α係数の信頼区間 (Feldt) ").toStdString(),
       real(result.ciLower), real(result.ciUpper));
  note(QCoreApplication::translate("ItemAnalysis", "α係数の信頼区間 (Duhachek) ").toStdString(),
       r.alphaInterval.lower, r.alphaInterval.upper);
  note(QCoreApplication::translate("ItemAnalysis", "ωの信頼区間 (デルタ法) ").toStdString(), r.omega.lower,
       r.omega.upper);
}

} // namespace

void ReflectItems(ItemAnalysisInput& input, const std::vector<bool>& reverse) {
  const auto reversed = [&reverse](int j) {
    return static_cast<std::size_t>(j) < reverse.size() && reverse[static_cast<std::size_t>(j)];
  };
  for (int p = 1; p <= input.k; ++p) {
    for (int q = 1; q <= input.k; ++q) {
      if (reversed(p - 1) != reversed(q - 1)) input.covariances(p, q) = -input.covariances(p, q);
    }
  }
  if (!input.range) return;
  const long double lowest = input.range->first, highest = input.range->second;
  const long double reflection = lowest + highest;
  for (int j = 0; j < input.k; ++j) {
    if (!reversed(j)) continue;
    if (input.means) (*input.means)(j + 1) = reflection - (*input.means)(j + 1);
    // An answer outside the ends (a typing error in an observation left out) is counted as typed:
    // reflected, it would show a value nobody gave.
    if (static_cast<std::size_t>(j) < input.answers.size()) {
      for (auto& answer : input.answers[static_cast<std::size_t>(j)]) {
        if (answer.first >= static_cast<double>(lowest) && answer.first <= static_cast<double>(highest))
          answer.first = static_cast<double>(reflection) - answer.first;
      }
    }
    if (input.data && j < input.data->cols())
      input.data->col(j) = (static_cast<double>(reflection) - input.data->col(j).array()).matrix();
  }
}

ItemAnalysis AnalyseItems(const ItemAnalysisInput& input) {
  if (!(input.level > 0 && input.level < 1)) throw std::invalid_argument("level outside (0, 1)");
  // One item has nothing to be analysed against (alpha's k / (k - 1) would divide by zero); no
  // item at all is the calculation's fault, as the calculation raises it.
  if (input.k == 1)
    throw TooFewItemsError(
        QCoreApplication::translate("ItemAnalysis", "項目分析には 2 つ以上の項目が要ります (項目: %1)")
            .arg(input.k)
            .toStdString());
  const Eigen::MatrixXd given = SampleCovariances(input);
  const std::vector<int> suggested = Suggested(given);
  const std::vector<bool> reverse = Chosen(input, suggested);
  const bool anyReversed = std::find(reverse.begin(), reverse.end(), true) != reverse.end();

  std::optional<ItemAnalysisInput> reflected;
  if (anyReversed) ReflectItems(reflected.emplace(input), reverse);
  const ItemAnalysisInput& analysed = reflected ? *reflected : input;
  // The answers as categories, refused before anything is computed when an item has too many.
  std::vector<OrdinalItem> ordinalItems;
  const OrdinalRequest& ordinal = input.request.ordinal;
  if (ordinal.wanted && analysed.data) ordinalItems = OrdinalItemsOf(*analysed.data, analysed.labels);
  ItemAnalysis result = AlphaFigures(analysed);
  const Eigen::MatrixXd c = anyReversed ? SampleCovariances(analysed) : given;
  for (int j : suggested)
    result.suggestedReverse << result.items[static_cast<std::size_t>(j)].label;

  ReliabilityOptions options;
  options.observations = input.observations.value_or(0);
  options.level = static_cast<double>(input.level);
  options.threads = input.request.threads;
  options.factors = input.request.factors;
  result.reliability = AnalyseReliability(c, options);
  NoteLimitsBeyondRange(result);

  for (std::size_t j = 0; j < result.items.size(); ++j) {
    ItemStatistics& item = result.items[j];
    const ItemReliability& figures = result.reliability.items[j];
    item.reversed = reverse[j];
    if (item.reversed) result.reversed << item.label;
    item.omegaIfDeleted = figures.omegaIfDeleted;
    item.lambda2IfDeleted = figures.lambda2IfDeleted;
    item.lambda6IfDeleted = figures.lambda6IfDeleted;
    item.glbIfDeleted = figures.glbIfDeleted;
    item.pc1Loading = figures.pc1Loading;
    if (j < analysed.answers.size())
      item.frequencies =
          CountResponses(analysed.answers[j], j < analysed.empty.size() ? analysed.empty[j] : 0);
  }

  if (ordinal.wanted && analysed.data)
    result.ordinal = AnalyseOrdinalItems(ordinalItems, analysed.labels, ordinal, options.threads);

  if (input.request.bootstrap > 0 && input.data) {
    BootstrapIntervals bootstrap;
    bootstrap.resamples = input.request.bootstrap;
    bootstrap.seed = input.request.seed;
    bootstrap.level = options.level;
    const std::vector<const CoefficientEntry*> resampled = ResampledCoefficients();
    bootstrap.lower.assign(resampled.size(), std::nullopt);
    bootstrap.upper.assign(resampled.size(), std::nullopt);
    // The ordinal figures after the others, from the same resamples.
    std::vector<QString> captions;
    for (const CoefficientEntry* entry : resampled)
      captions.push_back(Caption(entry->caption));
    if (result.ordinal) {
      for (const OrdinalFigureEntry& entry : OrdinalFigureCatalogue())
        captions.push_back(Caption(entry.caption));
      bootstrap.ordinalLower.assign(OrdinalFigureCatalogue().size(), std::nullopt);
      bootstrap.ordinalUpper.assign(OrdinalFigureCatalogue().size(), std::nullopt);
    }
    if (analysed.data->rows() >= 2) {
      const std::vector<BootstrapInterval> intervals = BootstrapPercentile(
          *analysed.data,
          BootstrapOptions{bootstrap.resamples, bootstrap.seed, bootstrap.level, options.threads},
          [&](const Eigen::MatrixXd& c, const Eigen::VectorXd& counts) {
            std::vector<double> figures = ResampledFigures(c);
            if (result.ordinal) {
              const std::vector<double> more =
                  ResampledOrdinalFigures(ordinalItems, counts, ordinal.emptyCells);
              figures.insert(figures.end(), more.begin(), more.end());
            }
            return figures;
          },
          input.request.progress);
      for (std::size_t i = 0; i < intervals.size() && i < captions.size(); ++i) {
        const BootstrapInterval& interval = intervals[i];
        const bool ordinalFigure = i >= bootstrap.lower.size();
        std::vector<std::optional<double>>& lower = ordinalFigure ? bootstrap.ordinalLower : bootstrap.lower;
        std::vector<std::optional<double>>& upper = ordinalFigure ? bootstrap.ordinalUpper : bootstrap.upper;
        const std::size_t at = ordinalFigure ? i - bootstrap.lower.size() : i;
        const int undefined = bootstrap.resamples - interval.defined;
        // A figure that a resample lacks (a singular matrix, an item without variance in it) is
        // left out of that figure's percentiles, and the notes say in how many; undefined in most
        // resamples, it has no interval: the percentiles would describe the few unusual ones.
        const bool enough = 2 * interval.defined >= bootstrap.resamples;
        if (enough) {
          lower[at] = interval.lower;
          upper[at] = interval.upper;
        }
        if (undefined == 0) continue;
        (ordinalFigure ? result.ordinal->notes : result.reliability.notes)
            .push_back(Note{enough ? NoteCode::BootstrapPartlyUndefined : NoteCode::BootstrapMostlyUndefined,
                            false,
                            {captions[i].toStdString(), std::to_string(bootstrap.resamples),
                             std::to_string(undefined), std::to_string(interval.defined)}});
      }
    }
    result.bootstrap = std::move(bootstrap);
  }
  return result;
}

} // namespace alphacalc
