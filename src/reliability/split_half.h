#pragma once

#include <cstdint>
#include <vector>

#include <Eigen/Core>

#include "reliability/guttman.h"

// Split-half coefficients: each split of the k items into a half A of floor(k/2) items and a half
// B of the rest gives 4 c_AB / Vx, c_AB the sum of the covariances between the halves. A split is
// counted once: for an even k the half holding item 1 stands for it.
namespace alphacalc {

// Up to this many items every split is evaluated; beyond, a fixed sample of kSampledSplits.
constexpr int kExhaustiveSplitItems = 30;
constexpr long long kSampledSplits = 100000;

// The number of distinct splits of k items (0 for fewer than two).
long long SplitCount(int k);

// The halves A of k items (2 <= k <= 63) in revolving-door order: each differs from the one
// before by one item out and one item in. A half is a bit mask, bit i for item i + 1.
class HalfEnumerator {
 public:
  explicit HalfEnumerator(int k);
  // The t-combinations of the n items shift .. shift + n - 1, each with the items of fixed
  // (outside those n) added, in revolving-door order: a part of the halves of k items.
  HalfEnumerator(int n, int t, std::uint64_t fixed, int shift);
  std::uint64_t Half() const { return m_half; }
  // Moves to the next half and says which item left it and which joined it (0-based); false
  // after the last.
  bool Next(int& out, int& in);

 private:
  std::uint64_t m_half = 0;
  int m_offset = 0;     // 1 when item 1 stays in every half (k even)
  int m_t = 0;          // the size of the combinations enumerated
  std::vector<int> m_c; // Knuth's c_1..c_t, c_{t+1} = n (index 0 unused)
  bool m_done = false;
};

// The largest, smallest and mean split-half coefficient over every split (k <= 30) or over the
// fixed sample, on up to `threads` threads. The splits are taken in parts fixed by k alone (every
// split of up to 2^20 splits in one), each summed in its order and the parts' sums added in
// theirs, so the figures are the same bytes on any number of threads.
SplitHalf SplitHalves(const Eigen::MatrixXd& c, int threads = 1);

} // namespace alphacalc
