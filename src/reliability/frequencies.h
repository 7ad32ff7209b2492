#pragma once

#include <utility>
#include <vector>

// The answers an item got, as R psych's response.frequencies counts them: the share of each
// distinct value among the answers given, when there are at most kMostCountedValues of them,
// and the share of the observations that left the item empty.
namespace alphacalc {

constexpr int kMostCountedValues = 10;

struct ResponseFrequencies {
  // (value, share) in increasing order of value; empty when there are more distinct values.
  std::vector<std::pair<double, double>> shares;
  bool counted = false; // at most kMostCountedValues distinct values (the shares are given)
  double missing = 0;   // empty cells over all observations
};

// counts: answers given with how often, in any order (a value may come more than once, its
// counts add up); empty: the observations without an answer.
ResponseFrequencies CountResponses(std::vector<std::pair<double, long long>> counts, long long empty);

} // namespace alphacalc
