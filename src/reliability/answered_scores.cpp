/*
 * Goes through the respondents one by one, adding up and counting the keyed items that have an
 * answer; that count then decides between no score, a partial one and a complete one.
 */
#include "reliability/answered_scores.h"

#include <cmath>
#include <stdexcept>

namespace alphacalc {

AnsweredScores ScoreAnswered(const AnswerMatrix& answers, const std::vector<int>& keys, double reflection,
                             bool sum) {
  const int k = answers.Items();
  if (keys.size() != static_cast<std::size_t>(k))
    throw std::invalid_argument("ScoreAnswered: one key per item");
  int keyed = 0;
  for (int key : keys)
    keyed += key != 0;
  AnsweredScores result;
  const long long n = answers.Respondents();
  result.scores.resize(static_cast<std::size_t>(n));
  result.itemsAnswered.resize(static_cast<std::size_t>(n));
  for (long long i = 0; i < n; ++i) {
    const double* row = answers.Row(i);
    double total = 0;
    int answered = 0;
    for (int j = 0; j < k; ++j) {
      if (keys[static_cast<std::size_t>(j)] == 0 || std::isnan(row[j])) continue;
      // With reflection 6, a reversed answer of 2 adds 4.
      total += keys[static_cast<std::size_t>(j)] < 0 ? reflection - row[j] : row[j];
      ++answered;
    }
    result.itemsAnswered[static_cast<std::size_t>(i)] = answered;
    if (answered == 0) {
      // The score stays empty and the mean is spared a division by zero; with no keyed item at
      // all, every respondent ends here.
      ++result.unscored;
      continue;
    }
    if (answered < keyed) ++result.partial;
    result.scores[static_cast<std::size_t>(i)] = sum ? total : total / answered;
  }
  return result;
}

} // namespace alphacalc
