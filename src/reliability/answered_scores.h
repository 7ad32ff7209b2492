#pragma once

#include <optional>
#include <vector>

#include "reliability/answers.h"

// Scale scores from answers with gaps, as R psych's scoreItems(impute = "none") scores them: the
// mean (or sum) of the keyed items a respondent answered, a reversed item scoring
// reflection - x (psych: max + min - x); no score for a respondent who answered none of them.
namespace alphacalc {

struct AnsweredScores {
  std::vector<std::optional<double>> scores; // per respondent
  std::vector<int> itemsAnswered;            // per respondent, of the keyed items
  long long partial = 0;  // scores resting on fewer than all keyed items (and at least one)
  long long unscored = 0; // respondents without a score
};

// keys: per item +1 (scored), -1 (reversed) or 0 (not in the scale).
AnsweredScores ScoreAnswered(const AnswerMatrix& answers, const std::vector<int>& keys, double reflection,
                             bool sum);

} // namespace alphacalc
