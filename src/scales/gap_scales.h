#pragma once

#include "scales/scale_analysis.h"

// The scales of answers with gaps (MissingData::Pairwise or Fiml): each scale analysed by the method
// (items/gap_analysis.h) on the observations that answered at least one of its items, and each
// score the mean (or sum) of the keyed items answered, none where none is, as R psych's
// scoreItems(impute = "none") scores them; ScaleResult::partial counts the scores resting on fewer
// than all the scale's items.
namespace alphacalc {

ScalesAnalysis AnalyseScalesWithGaps(const Worksheet& sheet, const std::vector<Scale>& scales,
                                     MissingData missing, ScoreKind scoreKind, long double level,
                                     const TextSettings& settings, const std::optional<AnswerRange>& range,
                                     bool outOfRangeAsMissing, int threads);

// The correlation of two columns over the rows that have both (NaN: none), as the scales take it.
OptionalReal CorrelationOfAnswered(const std::vector<long double>& x, const std::vector<long double>& y);
// The scores' correlations, raw and corrected for attenuation, from ScalesAnalysis::m_scores.
void CorrelateScaleScores(ScalesAnalysis& result);

// The outputs' words: "一部の項目による得点 = N" for a scale analysed with gaps; empty otherwise.
QStringList PartialScoreLines(const ScaleResult& scale);
QString PartialScoresTitle();

} // namespace alphacalc
