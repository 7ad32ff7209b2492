#include "reliability/frequencies.h"

#include <algorithm>

namespace alphacalc {

ResponseFrequencies CountResponses(std::vector<double> values, long long empty) {
  ResponseFrequencies result;
  const double observations = static_cast<double>(values.size()) + static_cast<double>(empty);
  if (observations > 0) result.missing = static_cast<double>(empty) / observations;
  std::sort(values.begin(), values.end());
  std::vector<std::pair<double, long long>> counts;
  for (double value : values) {
    if (!counts.empty() && counts.back().first == value) {
      ++counts.back().second;
    } else {
      if (counts.size() == kMostCountedValues) return result;
      counts.emplace_back(value, 1);
    }
  }
  result.counted = true;
  for (const auto& [value, count] : counts)
    result.shares.emplace_back(value, static_cast<double>(count) / static_cast<double>(values.size()));
  return result;
}

} // namespace alphacalc
