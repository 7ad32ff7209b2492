/*
 * Scores and analyses several questionnaire scales when observations may lack some answers. The
 * worksheet is read once into a matrix holding each distinct item in one column, and every scale
 * then copies its own columns from it, so an item shared by two scales is converted only once. The
 * reflection for reversed items is fixed from the whole matrix before any scale is scored, which
 * keeps it the same for all of them. The correlations come last, because they read the finished
 * scores and alphas from the result. The closing functions word the count of partial scores for
 * the outputs.
 */
#include "scales/gap_scales.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QCoreApplication>

#include "items/gap_analysis.h"
#include "reliability/answered_scores.h"
#include "stats/observation_matrix.h"
#include "worksheet/calculation.h"
#include "worksheet/cell_numbers.h"

namespace alphacalc {

namespace {

std::size_t At(long long j) {
  return static_cast<std::size_t>(j);
}

} // namespace

ScalesAnalysis AnalyseScalesWithGaps(const Worksheet& sheet, const std::vector<Scale>& scales,
                                     MissingData missing, ScoreKind scoreKind, long double level,
                                     const TextSettings& settings, const std::optional<AnswerRange>& range,
                                     bool outOfRangeAsMissing, int threads) {
  const std::vector<std::vector<int>> columns = ResolveColumns(scales, VariableLabels(sheet));
  // Clamped at zero because the count sizes the matrices and vectors below: 12 rows give 10
  // observations, and a sheet with a single row gives 0 rather than -1.
  const int observations = std::max(sheet.RowCount() - 2, 0);
  ScalesAnalysis result;
  result.scoreKind = scoreKind;
  result.missing = missing;
  result.m_observations = observations;
  result.range = range;

  // The items of all the scales, each once in the order they first appear.
  std::vector<int> itemColumns;
  // Duplicates are told by worksheet column, not by label. Scales on columns {3, 5} and {5, 7}
  // give {3, 5, 7}, with the label of 5 taken from the first scale.
  for (std::size_t s = 0; s < scales.size(); ++s) {
    for (std::size_t p = 0; p < columns[s].size(); ++p) {
      if (std::find(itemColumns.begin(), itemColumns.end(), columns[s][p]) != itemColumns.end()) continue;
      itemColumns.push_back(columns[s][p]);
      result.itemLabels.push_back(scales[s].items[p].label);
    }
  }
  const int itemCount = static_cast<int>(itemColumns.size());
  RequireRoomForCalculation(observations, itemCount + static_cast<int>(scales.size()));

  // Every answer once; the answers outside the declared range listed per scale below.
  ObservationMatrix unused(0, itemCount);
  ObservationCells cells(settings, unused, itemColumns, true);
  if (range) cells.DeclareRange(range->min, range->max, outOfRangeAsMissing);
  AnswerMatrix answers(observations, itemCount);
  std::vector<std::vector<std::pair<int, long double>>> outside(At(itemCount));
  std::optional<AnswerRange> values;
  for (int i = 1; i <= observations; ++i) {
    cells.Convert(sheet, i);
    for (int u = 0; u < itemCount; ++u) {
      const long double value = cells.Value(At(u));
      // Recorded before the skip below, since an answer outside the range may itself count as
      // missing and would otherwise go unlisted.
      if (range && cells.Outside(At(u))) outside[At(u)].emplace_back(i, value);
      // A skipped cell is not written, so it keeps the value the matrix was constructed with, and
      // it does not widen the smallest and largest values.
      if (cells.Skipped(At(u))) continue;
      answers(i - 1, u) = static_cast<double>(value);
      values = values ? AnswerRange{std::min(values->min, value), std::max(values->max, value)}
                      : AnswerRange{value, value};
    }
  }
  result.values = values;
  // Taken over the items of all scales, not scale by scale. With ends 1 and 5 the reflection is 6,
  // so a reversed answer of 2 counts as 4.
  const AnswerRange ends = range ? *range : values.value_or(AnswerRange{});
  result.reflection = ends.min + ends.max;

  result.m_scores.assign(scales.size(), std::vector<long double>(
                                            At(observations), std::numeric_limits<long double>::quiet_NaN()));
  for (std::size_t s = 0; s < scales.size(); ++s) {
    const int k = static_cast<int>(columns[s].size());
    // Maps a scale's item position to its column in the shared matrix: with itemColumns {3, 5, 7},
    // a scale on {7, 3} gets {2, 0}. The search cannot fail, as itemColumns was built from these
    // same columns.
    std::vector<int> place(At(k));
    for (int p = 0; p < k; ++p)
      place[At(p)] = static_cast<int>(std::find(itemColumns.begin(), itemColumns.end(), columns[s][At(p)]) -
                                      itemColumns.begin());
    AnswerMatrix own(observations, k);
    for (long long i = 0; i < observations; ++i) {
      for (int p = 0; p < k; ++p)
        own(i, p) = answers(i, place[At(p)]);
    }
    // The copied answers stay unreversed. The reversal is passed on twice, as positions for the
    // item analysis and as -1 keys for the scoring, and both must name the same items.
    ReliabilityRequest request;
    request.reverse = ReverseItems::Positions;
    request.threads = threads;
    std::vector<QString> labels;
    std::vector<int> keys;
    for (int p = 0; p < k; ++p) {
      const ScaleItem& item = scales[s].items[At(p)];
      labels.push_back(item.label);
      keys.push_back(item.reversed ? -1 : 1);
      if (item.reversed) request.reverseItems.push_back(p);
    }
    ScaleResult scale;
    scale.scale = scales[s];
    scale.analysis =
        AnalyseAnswers(own, std::move(labels), missing, level, request, std::make_pair(ends.min, ends.max));
    if (range) {
      // In the order of the data: observation by observation, the items in order.
      OutOfRangeAnswers listed;
      // One cursor per item into its list, which is ascending by observation, so a single sweep
      // finds every entry. The cursors start afresh for each scale because a shared item's list is
      // read again.
      std::vector<std::size_t> next(At(k), 0);
      for (int i = 1; i <= observations; ++i) {
        for (int p = 0; p < k; ++p) {
          const auto& list = outside[At(place[At(p)])];
          std::size_t& at = next[At(p)];
          if (at < list.size() && list[at].first == i) listed.Add(p, i, list[at++].second);
        }
      }
      listed.MoveInto(scale.analysis, *range, outOfRangeAsMissing);
    }
    const AnsweredScores scores =
        ScoreAnswered(own, keys, static_cast<double>(result.reflection), scoreKind == ScoreKind::Sum);
    scale.partial = scores.partial;
    long double total = +0.0L;
    for (std::size_t i = 0; i < scores.scores.size(); ++i) {
      if (!scores.scores[i]) continue;
      result.m_scores[s][i] = *scores.scores[i];
      total += *scores.scores[i];
      ++scale.scored;
    }
    // Without a score the mean and SD stay undefined, and a single score has a mean but no SD.
    // Scores 2, 3 and 4 give mean 3, squares 2 and SD sqrt(2 / 2) = 1.
    if (scale.scored > 0) {
      const long double mean = total / scale.scored;
      scale.scoreMean = mean;
      long double squares = +0.0L;
      for (const long double score : result.m_scores[s]) {
        if (!std::isnan(score)) squares += (score - mean) * (score - mean);
      }
      if (scale.scored > 1) scale.scoreSd = std::sqrt(squares / (scale.scored - 1.0L));
    }
    result.scales.push_back(std::move(scale));
  }

  // Must follow the loop, as it needs every scale's alpha and scores.
  CorrelateScaleScores(result);
  result.itemScaleCorrelations.assign(At(itemCount), std::vector<OptionalReal>(scales.size()));
  std::vector<long double> item(At(observations));
  for (int u = 0; u < itemCount; ++u) {
    // A score here still includes the item itself where the item belongs to that scale.
    for (long long i = 0; i < observations; ++i)
      item[At(i)] = answers(i, u);
    for (std::size_t s = 0; s < scales.size(); ++s)
      result.itemScaleCorrelations[At(u)][s] = CorrelationOfAnswered(item, result.m_scores[s]);
  }
  return result;
}

QString PartialScoresTitle() {
  return QCoreApplication::translate("ScaleReport", "一部の項目だけによる得点");
}

QStringList PartialScoreLines(const ScaleResult& scale) {
  // Decided by the kind of analysis, not by the count, so a scale analysed with gaps but without
  // partial scores still gets its line, ending in 0.
  if (!scale.analysis.gaps) return {};
  return {PartialScoresTitle() + QStringLiteral(" = ") + QString::number(scale.partial)};
}

} // namespace alphacalc
