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
  std::erase_if(counts, [](const auto& entry) { return entry.second <= 0; });
  if (counts.size() > static_cast<std::size_t>(kMostCountedValues)) return result;
  std::sort(counts.begin(), counts.end());
  result.counted = true;
  for (const auto& [value, count] : counts)
    result.shares.emplace_back(value, static_cast<double>(count) / static_cast<double>(answers));
  return result;
}

} // namespace alphacalc
