#include "scales/scale_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include <QHash>

#include "stats/observation_matrix.h"
#include "stats/run_parts.h"
#include "worksheet/cell_numbers.h"

namespace alphacalc {

namespace {

constexpr long double kNone = std::numeric_limits<long double>::quiet_NaN();

OptionalReal Finite(long double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The correlation from sums of products of deviations, defined when both vary.
OptionalReal Correlation(long double xy, long double xx, long double yy) {
  if (!(xx > 0) || !(yy > 0)) return std::nullopt;
  return Finite(xy / std::sqrt(xx * yy));
}

// The correlation of two columns of scores over the observations that have both (R's
// cor(use = "pairwise")): the means of those observations first, then the sums of products of
// the deviations from them.
OptionalReal PairwiseCorrelation(const std::vector<long double>& x, const std::vector<long double>& y) {
  long double sumX = +0.0L, sumY = +0.0L;
  long double n = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::isnan(x[i]) || std::isnan(y[i])) continue;
    sumX += x[i];
    sumY += y[i];
    ++n;
  }
  if (n < 2) return std::nullopt;
  const long double meanX = sumX / n, meanY = sumY / n;
  long double xx = +0.0L, yy = +0.0L, xy = +0.0L;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::isnan(x[i]) || std::isnan(y[i])) continue;
    xx += (x[i] - meanX) * (x[i] - meanX);
    yy += (y[i] - meanY) * (y[i] - meanY);
    xy += (x[i] - meanX) * (y[i] - meanY);
  }
  return Correlation(xy, xx, yy);
}

// Sums for the correlation of an item with a scale score over the observations that have both,
// taken in one pass: of the deviations from shifts near the data (each variable's first value),
// so that nothing is lost to cancellation when the values lie far from zero.
struct PairSums {
  long double n = 0, x = 0, y = 0, xx = 0, yy = 0, xy = 0;

  void Add(long double dx, long double dy) {
    n += 1;
    x += dx;
    y += dy;
    xx += dx * dx;
    yy += dy * dy;
    xy += dx * dy;
  }
  OptionalReal Correlation() const {
    if (n < 2) return std::nullopt;
    return alphacalc::Correlation(xy - x * y / n, xx - x * x / n, yy - y * y / n);
  }
};

// The same sums over the observations complete for every scale, which every pair has: per item,
// per score, and the products of each pair.
struct SharedSums {
  SharedSums(std::size_t items, std::size_t scales)
      : scales(scales), x(items), xx(items), y(scales), yy(scales), products(items * scales) {}

  void Add(const std::vector<long double>& dy, std::size_t count) {
    n += 1;
    for (std::size_t s = 0; s < count; ++s) {
      y[s] += dy[s];
      yy[s] += dy[s] * dy[s];
    }
  }
  // Adds the sums of pair (u, s) to those the pair has of the other observations.
  void AddTo(PairSums& pair, std::size_t u, std::size_t s) const {
    pair.n += n;
    pair.x += x[u];
    pair.xx += xx[u];
    pair.y += y[s];
    pair.yy += yy[s];
    pair.xy += products[u * scales + s];
  }

  std::size_t scales;
  long double n = 0;
  std::vector<long double> x, xx, y, yy, products;
};

// A variable's first value, taken as the shift of its deviations.
struct Shift {
  long double value = 0;
  bool set = false;
  long double From(long double v) {
    if (!set) {
      value = v;
      set = true;
    }
    return v - value;
  }
};

// Where an item is converted first: its scale and its place among the scale's items, which is its
// column in the scale's data matrix.
struct Home {
  std::size_t scale;
  std::size_t place;
};

// The item sums of the observations complete for every scale, each item's value read back from its
// home's data matrix: its deviations, their squares and their products with each score's
// deviation (the signed sum less its shift). Each sum runs in observation order on one thread, so
// the bits do not depend on the threads; complete[s * N + i] tells whether observation i + 1 is
// complete for scale s.
void AddSharedSums(SharedSums& shared, const std::vector<std::unique_ptr<ObservationMatrix>>& matrices,
                   const std::vector<Home>& homes, const std::vector<char>& complete,
                   const std::vector<std::vector<long double>>& signedSums,
                   const std::vector<Shift>& itemShifts, const std::vector<Shift>& scoreShifts, int threads) {
  const std::size_t U = homes.size(), S = matrices.size();
  const std::size_t N = S > 0 ? signedSums[0].size() : 0;
  std::size_t parts = static_cast<std::size_t>(std::max(threads, 1));
  // A thread is worth its start for a few million products.
  parts = std::clamp<std::size_t>(std::min(parts, N * U * S / (std::size_t{1} << 22)), 1,
                                  std::max<std::size_t>(U, 1));
  // A tile of observations at a time: the deviations gathered, then each sum advanced over the
  // tile with its accumulator in a register.
  constexpr std::size_t kTile = 256;
  struct Buffers {
    std::vector<std::size_t> rows, at;
    std::vector<long double> dx, dy;
  };
  std::vector<Buffers> buffers(parts);
  for (std::size_t part = 0; part < parts; ++part) {
    const std::size_t width = U * (part + 1) / parts - U * part / parts;
    buffers[part] = {std::vector<std::size_t>(S, 0), std::vector<std::size_t>(S),
                     std::vector<long double>(kTile * width), std::vector<long double>(kTile * S)};
  }
  RunParts(parts, [&](std::size_t part) {
    const std::size_t first = U * part / parts, last = U * (part + 1) / parts, width = last - first;
    std::vector<std::size_t>& rows = buffers[part].rows;
    std::vector<std::size_t>& at = buffers[part].at;
    std::vector<long double>& dx = buffers[part].dx;
    std::vector<long double>& dy = buffers[part].dy;
    std::size_t filled = 0;
    const auto advance = [&] {
      for (std::size_t u = 0; u < width; ++u) {
        long double x = shared.x[first + u], xx = shared.xx[first + u];
        for (std::size_t t = 0; t < filled; ++t) {
          const long double d = dx[t * width + u];
          x += d;
          xx += d * d;
        }
        shared.x[first + u] = x;
        shared.xx[first + u] = xx;
        long double* row = &shared.products[(first + u) * S];
        for (std::size_t s = 0; s < S; ++s) {
          long double sum = row[s];
          for (std::size_t t = 0; t < filled; ++t)
            sum += dx[t * width + u] * dy[t * S + s];
          row[s] = sum;
        }
      }
      filled = 0;
    };
    for (std::size_t i = 0; i < N; ++i) {
      bool all = true;
      for (std::size_t s = 0; s < S; ++s) {
        if (!complete[s * N + i]) {
          all = false;
          continue;
        }
        at[s] = rows[s]++;
        dy[filled * S + s] = signedSums[s][i] - scoreShifts[s].value;
      }
      if (!all) continue;
      for (std::size_t u = 0; u < width; ++u) {
        const Home& home = homes[first + u];
        const ObservationMatrix& x = *matrices[home.scale];
        dx[filled * width + u] = x.At(at[home.scale] * static_cast<std::size_t>(x.Cols()) + home.place) -
                                 itemShifts[first + u].value;
      }
      if (++filled == kTile) advance();
    }
    advance();
  });
}

} // namespace

OptionalReal ScalesAnalysis::Score(std::size_t s, int i) const {
  const long double score = m_scores[s][static_cast<std::size_t>(i - 1)];
  if (std::isnan(score)) return std::nullopt;
  return score;
}

QStringList VariableLabels(const Worksheet& sheet) {
  QStringList labels;
  for (int j = 1; j < sheet.ColCount(); ++j)
    labels << sheet.Cell(j, 1);
  return labels;
}

ScalesAnalysis AnalyseScales(const Worksheet& sheet, const std::vector<Scale>& scales, MissingData missing,
                             ScoreKind scoreKind, long double level, const TextSettings& settings,
                             const std::optional<AnswerRange>& range, bool outOfRangeAsMissing, int threads) {
  const std::vector<std::vector<int>> columns = ResolveColumns(scales, VariableLabels(sheet));
  const std::size_t S = scales.size();
  const int N = std::max(sheet.RowCount() - 2, 0);

  ScalesAnalysis result;
  result.scoreKind = scoreKind;
  result.missing = missing;
  result.m_observations = N;
  result.range = range;

  // The items of all scales, each with the scale and place where it is converted first.
  std::vector<Home> homes;
  QHash<int, std::size_t> itemOf;
  int cells = 0;
  for (std::size_t s = 0; s < S; ++s) {
    cells += static_cast<int>(columns[s].size());
    for (std::size_t p = 0; p < columns[s].size(); ++p) {
      if (itemOf.contains(columns[s][p])) continue;
      itemOf.insert(columns[s][p], homes.size());
      homes.push_back({s, p});
      result.itemLabels.push_back(scales[s].items[p].label);
    }
  }
  const std::size_t U = homes.size();
  RequireRoomForCalculation(N, cells + static_cast<int>(S));

  // Each scale converts its own cells into its own data matrix, an observation at a time, and keeps
  // the observation when it is complete for the scale.
  std::vector<std::unique_ptr<ObservationMatrix>> matrices;
  std::vector<std::unique_ptr<ObservationCells>> converters;
  std::vector<AnswerCounts> answers;
  std::vector<OutOfRangeAnswers> outside(S);
  for (std::size_t s = 0; s < S; ++s) {
    answers.emplace_back(columns[s]);
    matrices.push_back(std::make_unique<ObservationMatrix>(N, static_cast<int>(columns[s].size())));
    converters.push_back(std::make_unique<ObservationCells>(settings, *matrices[s], columns[s],
                                                            missing == MissingData::Listwise));
    if (range) {
      converters[s]->DeclareRange(range->min, range->max, outOfRangeAsMissing);
      if (outOfRangeAsMissing) answers[s].CountOutsideAsEmpty(*range);
    }
  }
  std::vector<int> used(S, 0);
  // The signed sums of the keyed items (reversed items subtracted) until max and min are known.
  result.m_scores.assign(S, std::vector<long double>(static_cast<std::size_t>(N), kNone));
  long double largest = -std::numeric_limits<long double>::infinity();
  long double smallest = std::numeric_limits<long double>::infinity();
  std::vector<PairSums> pairs(U * S);
  SharedSums shared(U, S);
  std::vector<Shift> itemShifts(U), scoreShifts(S);
  std::vector<char> complete(S);
  std::vector<char> completeFor(S * static_cast<std::size_t>(N), 0);
  std::size_t shiftsUnset = U;
  std::vector<long double> deviations(S);

  for (int i = 1; i <= N; ++i) {
    for (std::size_t s = 0; s < S; ++s) {
      ObservationCells& c = *converters[s];
      complete[s] = c.Convert(sheet, i);
      long double sum = +0.0L;
      for (std::size_t p = 0; p < columns[s].size(); ++p) {
        if (c.Outside(p)) outside[s].Add(static_cast<int>(p), i, c.Value(p));
        if (c.Skipped(p)) continue;
        const long double v = c.Value(p);
        largest = std::max(largest, v);
        smallest = std::min(smallest, v);
        sum += scales[s].items[p].reversed ? -v : v;
      }
      if (!complete[s]) {
        answers[s].AddLeftOut(sheet, i, settings);
        continue;
      }
      c.Append();
      ++used[s];
      completeFor[s * static_cast<std::size_t>(N) + static_cast<std::size_t>(i - 1)] = 1;
      result.m_scores[s][static_cast<std::size_t>(i - 1)] = sum;
      deviations[s] = scoreShifts[s].From(sum);
    }
    // Every item with every score, where the observation has both. A correlation with the score is
    // one with the signed sum, of which the score is a positive multiple plus a constant. An
    // observation complete for every scale adds to sums every pair shares, its items' sums and
    // products taken once all observations are in (AddSharedSums); any other to the sums of the
    // pairs it has. An item's shift is its value in the first observation that has it.
    if (std::all_of(complete.begin(), complete.end(), [](char c) { return c != 0; })) {
      shared.Add(deviations, S);
      for (std::size_t u = 0; shiftsUnset > 0 && u < U; ++u) {
        if (itemShifts[u].set) continue;
        itemShifts[u].From(converters[homes[u].scale]->Value(homes[u].place));
        --shiftsUnset;
      }
      continue;
    }
    for (std::size_t u = 0; u < U; ++u) {
      const ObservationCells& c = *converters[homes[u].scale];
      if (c.Skipped(homes[u].place)) continue;
      if (!itemShifts[u].set) --shiftsUnset;
      const long double dx = itemShifts[u].From(c.Value(homes[u].place));
      PairSums* row = &pairs[u * S];
      for (std::size_t s = 0; s < S; ++s) {
        if (complete[s]) row[s].Add(dx, deviations[s]);
      }
    }
  }
  AddSharedSums(shared, matrices, homes, completeFor, result.m_scores, itemShifts, scoreShifts, threads);
  completeFor = {};
  for (std::size_t u = 0; u < U; ++u) {
    for (std::size_t s = 0; s < S; ++s)
      shared.AddTo(pairs[u * S + s], u, s);
  }
  if (range)
    result.reflection = range->min + range->max;
  else
    result.reflection = std::isfinite(largest) ? largest + smallest : 0.0L;
  if (std::isfinite(largest)) result.values = AnswerRange{smallest, largest};

  for (std::size_t s = 0; s < S; ++s) {
    ScaleResult scale;
    scale.scale = scales[s];
    std::vector<QString> labels;
    ItemReversal reversal;
    reversal.reflection = result.reflection;
    reversal.declared = range;
    long double reversed = 0;
    for (const ScaleItem& item : scales[s].items) {
      labels.push_back(item.label);
      reversal.reversed.push_back(item.reversed);
      reversed += item.reversed ? 1 : 0;
    }
    answers[s].AddAnalysed(*matrices[s], used[s]);
    scale.analysis = AnalyseObservations(*matrices[s], used[s], N - used[s], std::move(labels), level,
                                         reversal, &answers[s], threads);
    matrices[s].reset();
    if (range) outside[s].MoveInto(scale.analysis, *range, outOfRangeAsMissing);

    // The scores: the signed sum plus the reflection once for each reversed item, as a sum or
    // divided by the number of items.
    const long double k = static_cast<long double>(scales[s].items.size());
    long double total = +0.0L;
    for (long double& score : result.m_scores[s]) {
      if (std::isnan(score)) continue;
      score += reversed * result.reflection;
      if (scoreKind == ScoreKind::Mean) score /= k;
      total += score;
    }
    scale.scored = used[s];
    if (used[s] > 0) {
      const long double mean = total / used[s];
      scale.scoreMean = Finite(mean);
      long double squares = +0.0L;
      for (const long double score : result.m_scores[s]) {
        if (!std::isnan(score)) squares += (score - mean) * (score - mean);
      }
      if (used[s] > 1) scale.scoreSd = Finite(std::sqrt(squares / (used[s] - 1.0L)));
    }
    result.scales.push_back(std::move(scale));
  }

  result.scaleCorrelations.assign(S, std::vector<OptionalReal>(S));
  result.correctedCorrelations.assign(S, std::vector<OptionalReal>(S));
  for (std::size_t s = 0; s < S; ++s) {
    const long double alphaS = result.scales[s].analysis.alpha;
    for (std::size_t t = s; t < S; ++t) {
      OptionalReal r = PairwiseCorrelation(result.m_scores[s], result.m_scores[t]);
      OptionalReal corrected;
      if (s == t) {
        if (r) r = 1.0L;
        corrected = alphaS;
      } else if (const long double alphaT = result.scales[t].analysis.alpha; r && alphaS > 0 && alphaT > 0) {
        corrected = Finite(*r / std::sqrt(alphaS * alphaT));
      }
      result.scaleCorrelations[s][t] = result.scaleCorrelations[t][s] = r;
      result.correctedCorrelations[s][t] = result.correctedCorrelations[t][s] = corrected;
    }
  }
  result.itemScaleCorrelations.assign(U, std::vector<OptionalReal>(S));
  for (std::size_t u = 0; u < U; ++u) {
    for (std::size_t s = 0; s < S; ++s)
      result.itemScaleCorrelations[u][s] = pairs[u * S + s].Correlation();
  }
  return result;
}

} // namespace alphacalc
