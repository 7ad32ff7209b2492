#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "items/item_inputs.h"
#include "reliability/answers.h"

// The item analysis of a worksheet's answers with gaps: every answer kept, and the scale analysed
// pairwise (each covariance from the observations that answered both items, the item statistics as
// R psych's alpha() defines them) or by full-information maximum likelihood (the saturated model's
// means and covariances, omega from the one-factor model fitted to the answers, as lavaan's
// missing = "ml"). The figures of ItemAnalysis come from that matrix; ItemAnalysis::gaps tells the
// method and the answers behind it, and the notes what the gaps leave undefined.
namespace alphacalc {

// The answers of the given columns (1 = the first variable) as AnalyseWorksheetColumns reads them,
// an empty cell (or one outside the declared range, with outOfRangeAsMissing) a gap; observations
// are the worksheet's, those without any answer included. missing is Pairwise or Fiml.
ItemAnalysis AnalyseWorksheetWithGaps(const Worksheet& sheet, const std::vector<int>& columns,
                                      MissingData missing, long double level, const TextSettings& settings,
                                      const ReliabilityRequest& request);

// The analysis of answers already read (a reversed item arriving as given: the request reverses
// it, between range's ends); labels[j] names item j. The frequencies are counted from the answers.
ItemAnalysis AnalyseAnswers(const AnswerMatrix& answers, std::vector<QString> labels, MissingData missing,
                            long double level, const ReliabilityRequest& request,
                            std::optional<std::pair<long double, long double>> range);

} // namespace alphacalc
