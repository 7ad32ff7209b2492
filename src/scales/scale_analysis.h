#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include <QString>

#include "items/item_inputs.h"
#include "scales/scale_keys.h"
#include "scales/scale_models.h"
#include "textio/code_page.h"
#include "worksheet/worksheet.h"

// Several scales of one questionnaire, as psych's scoreItems takes them: the item analysis of each
// scale, the scale scores of every observation, the correlations of the scores raw and corrected
// for attenuation, and the correlation of every item with every score.
//
// The items analysed are those of all the scales. A reversed item scores (max + min) - x, max and
// min over every value of the items analysed, in every observation (psych's scoreItems reverses
// so). With MissingData::Listwise each scale takes the observations complete for its own items: an
// observation with an empty cell among them has no score on that scale and is left out of its item
// analysis. With Pairwise or Fiml every answer is kept (scales/gap_scales.h). Otherwise an empty cell, like
// any text that is no number, is the calculation's DataError.
namespace alphacalc {

enum class ScoreKind {
  Mean, // the mean of the scale's keyed items
  Sum,  // their sum
};

struct ScaleResult {
  Scale scale;
  ItemAnalysis analysis;
  // The observations with a score, and the mean and SD (N - 1 denominator) of the scores.
  int scored = 0;
  // Answers with gaps: the scores resting on fewer than all the scale's items.
  long long partial = 0;
  OptionalReal scoreMean;
  OptionalReal scoreSd;

  // Cronbach's alpha, undefined where answers with gaps leave the matrix without a covariance.
  OptionalReal Alpha() const {
    return std::isfinite(analysis.alpha) ? OptionalReal(analysis.alpha) : std::nullopt;
  }

  // McDonald's omega total of the scale's items (undefined below three items, for a fit that
  // fails, ...; analysis.reliability.omega says why).
  OptionalReal Omega() const {
    const std::optional<double>& omega = analysis.reliability.omega.total;
    return omega ? OptionalReal(*omega) : std::nullopt;
  }
};

using RealTable = std::vector<std::vector<OptionalReal>>;

struct ScalesAnalysis {
  std::vector<ScaleResult> scales;
  // The items of all scales, each once, in the order they first appear in the scales.
  std::vector<QString> itemLabels;
  ScoreKind scoreKind = ScoreKind::Mean;
  // max + min of the items' values, or of the declared range.
  long double reflection = 0;
  std::optional<AnswerRange> range;
  // Correlations of the scores, over the observations scored on both scales: table[s][t].
  RealTable scaleCorrelations;
  // The same divided by the root of the product of both scales' alphas; each scale's alpha on the
  // diagonal. Undefined where an alpha is not positive.
  RealTable correctedCorrelations;
  // table[u][s]: item u (of itemLabels, as it is, not reversed) with the score of scale s, over the
  // observations with both.
  RealTable itemScaleCorrelations;
  // What an empty cell did, and the smallest and largest of the items' values (none without a
  // value).
  MissingData missing = MissingData::Error;
  std::optional<AnswerRange> values;
  // The bifactor and higher-order models over the scales, once fitted (FitScaleModels).
  std::optional<ScaleModels> models;

  // The observations of the worksheet, and the score of observation i (1-based) on scale s
  // (0-based); undefined when the observation is not complete for the scale.
  int Observations() const { return m_observations; }
  OptionalReal Score(std::size_t s, int i) const;

  // For the analysis alone: the scores, scale by scale, NaN where there is none.
  int m_observations = 0;
  std::vector<std::vector<long double>> m_scores;
};

// The analysis of the scales over the worksheet's observations. The scales' items must be labels
// of the worksheet (else KeysError); level is the level of each alpha's interval. A declared range
// of the answers is checked as the item analysis of a worksheet checks it (item_inputs.h): each
// scale's analysis lists the answers of its items outside it, with outOfRangeAsMissing these are
// empty cells, and the reflection is the declared max + min. The parallel parts (means and
// covariances, the scales without an item, the item-score sums) run on `threads` threads
// (base/thread_count.h); the results are the same for any number. With ordinal.wanted each scale's
// analysis has its ordinal figures too (items/ordinal_analysis.h).
ScalesAnalysis AnalyseScales(const Worksheet& sheet, const std::vector<Scale>& scales, MissingData missing,
                             ScoreKind scoreKind, long double level, const TextSettings& settings,
                             const std::optional<AnswerRange>& range = std::nullopt,
                             bool outOfRangeAsMissing = false, int threads = 1,
                             const OrdinalRequest& ordinal = {});

// The labels of the worksheet's variables (row 1, columns 1 to ColCount - 1).
QStringList VariableLabels(const Worksheet& sheet);

} // namespace alphacalc
