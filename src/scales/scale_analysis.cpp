#include "scales/scale_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include <QHash>

#include "scales/gap_scales.h"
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
} // namespace

OptionalReal CorrelationOfAnswered(const std::vector<long double>& x, const std::vector<long double>& y) {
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

namespace {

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
// the bits do not depend on the threads; complete[s * observations + i] tells whether observation
// i + 1 is complete for scale s.
void AddSharedSums(SharedSums& shared, const std::vector<std::unique_ptr<ObservationMatrix>>& matrices,
                   const std::vector<Home>& homes, const std::vector<char>& complete,
                   const std::vector<std::vector<long double>>& signedSums,
                   const std::vector<Shift>& itemShifts, const std::vector<Shift>& scoreShifts, int threads) {
  const std::size_t itemCount = homes.size(), scaleCount = matrices.size();
  const std::size_t observations = scaleCount > 0 ? signedSums[0].size() : 0;
  std::size_t parts = static_cast<std::size_t>(std::max(threads, 1));
  // A thread is worth its start for a few million products.
  parts =
      std::clamp<std::size_t>(std::min(parts, observations * itemCount * scaleCount / (std::size_t{1} << 22)),
                              1, std::max<std::size_t>(itemCount, 1));
  // A tile of observations at a time: the deviations gathered, then each sum advanced over the
  // tile with its accumulator in a register.
  constexpr std::size_t kTile = 256;
  struct Buffers {
    std::vector<std::size_t> rows, at;
    std::vector<long double> dx, dy;
  };
  std::vector<Buffers> buffers(parts);
  for (std::size_t part = 0; part < parts; ++part) {
    const std::size_t width = itemCount * (part + 1) / parts - itemCount * part / parts;
    buffers[part] = {std::vector<std::size_t>(scaleCount, 0), std::vector<std::size_t>(scaleCount),
                     std::vector<long double>(kTile * width), std::vector<long double>(kTile * scaleCount)};
  }
  RunParts(parts, [&](std::size_t part) {
    const std::size_t first = itemCount * part / parts, last = itemCount * (part + 1) / parts,
                      width = last - first;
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
        long double* row = &shared.products[(first + u) * scaleCount];
        for (std::size_t s = 0; s < scaleCount; ++s) {
          long double sum = row[s];
          for (std::size_t t = 0; t < filled; ++t)
            sum += dx[t * width + u] * dy[t * scaleCount + s];
          row[s] = sum;
        }
      }
      filled = 0;
    };
    for (std::size_t i = 0; i < observations; ++i) {
      bool all = true;
      for (std::size_t s = 0; s < scaleCount; ++s) {
        if (!complete[s * observations + i]) {
          all = false;
          continue;
        }
        at[s] = rows[s]++;
        dy[filled * scaleCount + s] = signedSums[s][i] - scoreShifts[s].value;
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

namespace {

// The items of all the scales, each once in the order they first appear, with the scale and place
// where each is converted first; and how many cells the scales convert together.
struct ScaleItems {
  std::vector<Home> homes;
  std::vector<QString> labels;
  int cells = 0;
};

ScaleItems ItemsOfScales(const std::vector<Scale>& scales, const std::vector<std::vector<int>>& columns) {
  ScaleItems items;
  QHash<int, std::size_t> itemOf;
  for (std::size_t s = 0; s < scales.size(); ++s) {
    items.cells += static_cast<int>(columns[s].size());
    for (std::size_t p = 0; p < columns[s].size(); ++p) {
      if (itemOf.contains(columns[s][p])) continue;
      itemOf.insert(columns[s][p], items.homes.size());
      items.homes.push_back({s, p});
      items.labels.push_back(scales[s].items[p].label);
    }
  }
  return items;
}

// What the one pass over the observations gathers: each scale's data matrix of its complete
// observations with its answers and those outside the declared range; each score's signed sum
// (reversed items subtracted, until max and min are known); the smallest and largest value; and
// the sums of every item with every score.
struct ObservationPass {
  std::vector<std::unique_ptr<ObservationMatrix>> matrices;
  std::vector<AnswerCounts> answers;
  std::vector<OutOfRangeAnswers> outside;
  std::vector<int> used;
  long double largest = -std::numeric_limits<long double>::infinity();
  long double smallest = std::numeric_limits<long double>::infinity();
  std::vector<PairSums> pairs;
};

// Each scale converts its own cells into its own data matrix, an observation at a time, and keeps
// the observation when it is complete for the scale.
ObservationPass ConvertObservations(const Worksheet& sheet, const std::vector<Scale>& scales,
                                    const std::vector<std::vector<int>>& columns, const ScaleItems& items,
                                    MissingData missing, const TextSettings& settings,
                                    const std::optional<AnswerRange>& range, bool outOfRangeAsMissing,
                                    int threads, std::vector<std::vector<long double>>& scores) {
  const std::size_t scaleCount = scales.size(), itemCount = items.homes.size();
  const int observations = static_cast<int>(scores.empty() ? 0 : scores[0].size());
  ObservationPass pass;
  pass.outside.resize(scaleCount);
  pass.used.assign(scaleCount, 0);
  pass.pairs.resize(itemCount * scaleCount);
  std::vector<std::unique_ptr<ObservationCells>> converters;
  for (std::size_t s = 0; s < scaleCount; ++s) {
    pass.answers.emplace_back(columns[s]);
    pass.matrices.push_back(
        std::make_unique<ObservationMatrix>(observations, static_cast<int>(columns[s].size())));
    converters.push_back(std::make_unique<ObservationCells>(settings, *pass.matrices[s], columns[s],
                                                            missing == MissingData::Listwise));
    if (range) {
      converters[s]->DeclareRange(range->min, range->max, outOfRangeAsMissing);
      if (outOfRangeAsMissing) pass.answers[s].CountOutsideAsEmpty(*range);
    }
  }
  SharedSums shared(itemCount, scaleCount);
  std::vector<Shift> itemShifts(itemCount), scoreShifts(scaleCount);
  std::vector<char> complete(scaleCount);
  std::vector<char> completeFor(scaleCount * static_cast<std::size_t>(observations), 0);
  std::size_t shiftsUnset = itemCount;
  std::vector<long double> deviations(scaleCount);

  for (int i = 1; i <= observations; ++i) {
    for (std::size_t s = 0; s < scaleCount; ++s) {
      ObservationCells& c = *converters[s];
      complete[s] = c.Convert(sheet, i);
      long double sum = +0.0L;
      for (std::size_t p = 0; p < columns[s].size(); ++p) {
        if (c.Outside(p)) pass.outside[s].Add(static_cast<int>(p), i, c.Value(p));
        if (c.Skipped(p)) continue;
        const long double v = c.Value(p);
        pass.largest = std::max(pass.largest, v);
        pass.smallest = std::min(pass.smallest, v);
        sum += scales[s].items[p].reversed ? -v : v;
      }
      if (!complete[s]) {
        pass.answers[s].AddLeftOut(sheet, i, settings);
        continue;
      }
      c.Append();
      ++pass.used[s];
      completeFor[s * static_cast<std::size_t>(observations) + static_cast<std::size_t>(i - 1)] = 1;
      scores[s][static_cast<std::size_t>(i - 1)] = sum;
      deviations[s] = scoreShifts[s].From(sum);
    }
    // Every item with every score, where the observation has both. A correlation with the score is
    // one with the signed sum, of which the score is a positive multiple plus a constant. An
    // observation complete for every scale adds to sums every pair shares, its items' sums and
    // products taken once all observations are in (AddSharedSums); any other to the sums of the
    // pairs it has. An item's shift is its value in the first observation that has it.
    if (std::all_of(complete.begin(), complete.end(), [](char c) { return c != 0; })) {
      shared.Add(deviations, scaleCount);
      for (std::size_t u = 0; shiftsUnset > 0 && u < itemCount; ++u) {
        if (itemShifts[u].set) continue;
        itemShifts[u].From(converters[items.homes[u].scale]->Value(items.homes[u].place));
        --shiftsUnset;
      }
      continue;
    }
    for (std::size_t u = 0; u < itemCount; ++u) {
      const ObservationCells& c = *converters[items.homes[u].scale];
      if (c.Skipped(items.homes[u].place)) continue;
      if (!itemShifts[u].set) --shiftsUnset;
      const long double dx = itemShifts[u].From(c.Value(items.homes[u].place));
      PairSums* row = &pass.pairs[u * scaleCount];
      for (std::size_t s = 0; s < scaleCount; ++s) {
        if (complete[s]) row[s].Add(dx, deviations[s]);
      }
    }
  }
  AddSharedSums(shared, pass.matrices, items.homes, completeFor, scores, itemShifts, scoreShifts, threads);
  for (std::size_t u = 0; u < itemCount; ++u) {
    for (std::size_t s = 0; s < scaleCount; ++s)
      shared.AddTo(pass.pairs[u * scaleCount + s], u, s);
  }
  return pass;
}

// Scale s's scores from their signed sums: plus the reflection once for each reversed item, as a
// sum or divided by the number of items; and their mean and SD.
void FinishScores(ScaleResult& scale, std::vector<long double>& scores, long double reflection,
                  ScoreKind kind) {
  const std::vector<ScaleItem>& items = scale.scale.items;
  const long double reversed = static_cast<long double>(
      std::count_if(items.begin(), items.end(), [](const ScaleItem& item) { return item.reversed; }));
  const long double k = static_cast<long double>(items.size());
  long double total = +0.0L;
  for (long double& score : scores) {
    if (std::isnan(score)) continue;
    score += reversed * reflection;
    if (kind == ScoreKind::Mean) score /= k;
    total += score;
  }
  if (scale.scored == 0) return;
  const long double mean = total / scale.scored;
  scale.scoreMean = Finite(mean);
  long double squares = +0.0L;
  for (const long double score : scores) {
    if (!std::isnan(score)) squares += (score - mean) * (score - mean);
  }
  if (scale.scored > 1) scale.scoreSd = Finite(std::sqrt(squares / (scale.scored - 1.0L)));
}

} // namespace

// The correlations of the scores, raw and corrected for attenuation (each scale's alpha on the
// diagonal).
void CorrelateScaleScores(ScalesAnalysis& result) {
  const std::size_t scaleCount = result.scales.size();
  result.scaleCorrelations.assign(scaleCount, std::vector<OptionalReal>(scaleCount));
  result.correctedCorrelations.assign(scaleCount, std::vector<OptionalReal>(scaleCount));
  for (std::size_t s = 0; s < scaleCount; ++s) {
    const long double alphaS = result.scales[s].analysis.alpha;
    for (std::size_t t = s; t < scaleCount; ++t) {
      OptionalReal r = CorrelationOfAnswered(result.m_scores[s], result.m_scores[t]);
      OptionalReal corrected;
      if (s == t) {
        if (r) r = 1.0L;
        corrected = Finite(alphaS);
      } else if (const long double alphaT = result.scales[t].analysis.alpha; r && alphaS > 0 && alphaT > 0) {
        corrected = Finite(*r / std::sqrt(alphaS * alphaT));
      }
      result.scaleCorrelations[s][t] = result.scaleCorrelations[t][s] = r;
      result.correctedCorrelations[s][t] = result.correctedCorrelations[t][s] = corrected;
    }
  }
}

namespace {} // namespace

ScalesAnalysis AnalyseScales(const Worksheet& sheet, const std::vector<Scale>& scales, MissingData missing,
                             ScoreKind scoreKind, long double level, const TextSettings& settings,
                             const std::optional<AnswerRange>& range, bool outOfRangeAsMissing, int threads,
                             const OrdinalRequest& ordinal) {
  if (missing == MissingData::Pairwise || missing == MissingData::Fiml)
    return AnalyseScalesWithGaps(sheet, scales, missing, scoreKind, level, settings, range,
                                 outOfRangeAsMissing, threads);
  const std::vector<std::vector<int>> columns = ResolveColumns(scales, VariableLabels(sheet));
  const std::size_t scaleCount = scales.size();
  const int observations = std::max(sheet.RowCount() - 2, 0);

  ScalesAnalysis result;
  result.scoreKind = scoreKind;
  result.missing = missing;
  result.m_observations = observations;
  result.range = range;

  const ScaleItems items = ItemsOfScales(scales, columns);
  result.itemLabels = items.labels;
  const std::size_t itemCount = items.homes.size();
  RequireRoomForCalculation(observations, items.cells + static_cast<int>(scaleCount));

  result.m_scores.assign(scaleCount, std::vector<long double>(static_cast<std::size_t>(observations), kNone));
  ObservationPass pass = ConvertObservations(sheet, scales, columns, items, missing, settings, range,
                                             outOfRangeAsMissing, threads, result.m_scores);
  const bool anyValue = std::isfinite(pass.largest);
  if (anyValue) result.values = AnswerRange{pass.smallest, pass.largest};
  // Reversed items are reflected between the declared range's ends, or the values' smallest and largest.
  const AnswerRange ends = range ? *range : result.values.value_or(AnswerRange{});
  result.reflection = ends.min + ends.max;

  for (std::size_t s = 0; s < scaleCount; ++s) {
    ScaleResult scale;
    scale.scale = scales[s];
    scale.scored = pass.used[s];
    std::vector<QString> labels;
    ItemReversal reversal;
    reversal.ends = ends;
    for (const ScaleItem& item : scales[s].items) {
      labels.push_back(item.label);
      reversal.reversed.push_back(item.reversed);
    }
    pass.answers[s].AddAnalysed(*pass.matrices[s], pass.used[s]);
    scale.analysis =
        AnalyseObservations(*pass.matrices[s], pass.used[s], observations - pass.used[s], std::move(labels),
                            level, reversal, &pass.answers[s], threads, ordinal);
    pass.matrices[s].reset();
    if (range) pass.outside[s].MoveInto(scale.analysis, *range, outOfRangeAsMissing);
    FinishScores(scale, result.m_scores[s], result.reflection, scoreKind);
    result.scales.push_back(std::move(scale));
  }

  CorrelateScaleScores(result);
  result.itemScaleCorrelations.assign(itemCount, std::vector<OptionalReal>(scaleCount));
  for (std::size_t u = 0; u < itemCount; ++u) {
    for (std::size_t s = 0; s < scaleCount; ++s)
      result.itemScaleCorrelations[u][s] = pass.pairs[u * scaleCount + s].Correlation();
  }
  return result;
}

} // namespace alphacalc
