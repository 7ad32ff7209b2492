/*
 * Turns raw value counts into shares by sorting, merging equal neighbours and dividing by the
 * answers given, not by all observations.
 */
#include "reliability/frequencies.h"

#include <algorithm>

namespace alphacalc {

ResponseFrequencies CountResponses(std::vector<std::pair<double, long long>> counts, long long empty) {
  ResponseFrequencies result;
  long long answers = 0;
  for (const auto& [value, count] : counts)
    answers += count;
  const double observations = static_cast<double>(answers) + static_cast<double>(empty);
  if (observations > 0) result.missing = static_cast<double>(empty) / observations;
  // The same value may come more than once (answers counted apart): the counts add up.
  std::sort(counts.begin(), counts.end());
  std::vector<std::pair<double, long long>> merged;
  for (const auto& [value, count] : counts) {
    // A value with a zero count must not use up one of the kMostCountedValues places.
    if (count <= 0) continue;
    if (!merged.empty() && merged.back().first == value) {
      merged.back().second += count;
    } else {
      merged.emplace_back(value, count);
    }
  }
  // Tested after merging, so a repeated value counts once; missing is already set.
  if (merged.size() > static_cast<std::size_t>(kMostCountedValues)) return result;
  result.counted = true;
  // Counts (2, 3), (1, 1), (2, 1) with 5 empty give shares 0.2 and 0.8, missing 0.5.
  for (const auto& [value, count] : merged)
    result.shares.emplace_back(value, static_cast<double>(count) / static_cast<double>(answers));
  return result;
}

} // namespace alphacalc
