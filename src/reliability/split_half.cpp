#include "reliability/split_half.h"

#include "stats/run_parts.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace alphacalc {

namespace {

// The splits between two refreshes of the running row sums, which bounds their rounding drift.
constexpr long long kRefreshEvery = 4096;

// The value a split of the items adds: the sum of the covariances between the halves.
class SplitSums {
 public:
  explicit SplitSums(const Eigen::MatrixXd& c) : m_c(c), m_rows(c.rowwise().sum()), m_inHalf(c.rows()) {}

  // Takes the half as it is, from scratch.
  void Reset(std::uint64_t half) {
    m_half = half;
    m_inHalf.setZero();
    for (std::uint64_t bits = half; bits != 0; bits &= bits - 1)
      m_inHalf += m_c.col(std::countr_zero(bits));
  }

  // One item leaves the half, another joins it: each item's sum over the half moves in O(k).
  void Swap(int out, int in) {
    m_half = (m_half & ~(std::uint64_t{1} << out)) | (std::uint64_t{1} << in);
    m_inHalf += m_c.col(in) - m_c.col(out);
  }

  // c_AB: over the items of the half, their whole row less the part inside the half.
  double Between() const {
    double sum = 0;
    for (std::uint64_t bits = m_half; bits != 0; bits &= bits - 1) {
      const int i = std::countr_zero(bits);
      sum += m_rows(i) - m_inHalf(i);
    }
    return sum;
  }

 private:
  const Eigen::MatrixXd& m_c;
  Eigen::VectorXd m_rows;
  Eigen::VectorXd m_inHalf; // for each item, the sum of its covariances with the half's items
  std::uint64_t m_half = 0;
};

class Tally {
 public:
  explicit Tally(double total) : m_scale(4.0 / total) {}
  void Add(double between) {
    const double coefficient = m_scale * between;
    m_max = std::max(m_max, coefficient);
    m_min = std::min(m_min, coefficient);
    m_sum += coefficient;
    ++m_count;
  }
  // Another tally's splits after these: the sum of theirs added to the sum of these.
  void Merge(const Tally& other) {
    m_max = std::max(m_max, other.m_max);
    m_min = std::min(m_min, other.m_min);
    m_sum += other.m_sum;
    m_count += other.m_count;
  }
  SplitHalf Result(bool exhaustive) const {
    SplitHalf result;
    result.exhaustive = exhaustive;
    result.splits = m_count;
    // A total variance so small that 4 / total overflows gives no coefficient, never an infinity
    // or a not-a-number.
    const auto finite = [](double value) {
      return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    };
    if (m_count > 0 && std::isfinite(m_scale)) {
      result.max = finite(m_max);
      result.min = finite(m_min);
      result.mean = finite(m_sum / static_cast<double>(m_count));
    }
    return result;
  }

 private:
  double m_scale;
  double m_max = -std::numeric_limits<double>::infinity();
  double m_min = std::numeric_limits<double>::infinity();
  double m_sum = 0;
  long long m_count = 0;
};

long long Binomial(int n, int t) {
  long long result = 1;
  for (int i = 1; i <= t; ++i)
    result = result * (n - t + i) / i;
  return result;
}

// A part of the splits: the t-combinations of n items (0 .. n - 1 before the shift) with the items
// of fixed.
struct SplitPart {
  int n, t;
  std::uint64_t fixed;
};

// At most this many splits in a part, unless the part cannot be cut (t = 0).
constexpr long long kSplitsInPart = 1 << 20;

// The t-combinations of n items cut into parts by their largest items: those whose largest item
// is m are the (t - 1)-combinations of the m items below it, with m fixed.
void AddSplitParts(int n, int t, std::uint64_t fixed, int shift, std::vector<SplitPart>& parts) {
  if (t == 0 || Binomial(n, t) <= kSplitsInPart) {
    parts.push_back({n, t, fixed});
    return;
  }
  for (int m = t - 1; m < n; ++m)
    AddSplitParts(m, t - 1, fixed | std::uint64_t{1} << (m + shift), shift, parts);
}

std::vector<SplitPart> SplitParts(int n, int t, std::uint64_t fixed, int shift) {
  std::vector<SplitPart> parts;
  AddSplitParts(n, t, fixed, shift, parts);
  return parts;
}

// Runs work(p) for p = 0 .. count - 1 on up to threads threads, each taking the next part.
template <typename Work> void ForEachPart(int count, int threads, const Work& work) {
  const int workers = std::clamp(threads, 1, std::max(count, 1));
  if (workers == 1) {
    for (int p = 0; p < count; ++p)
      work(p);
    return;
  }
  std::atomic<int> next{0};
  RunParts(static_cast<std::size_t>(workers), [&](std::size_t) {
    for (int p = next++; p < count; p = next++)
      work(p);
  });
}

// A number below bound from the generator, the same on every platform.
int Below(std::mt19937_64& generator, int bound) {
  return static_cast<int>(generator() % static_cast<std::uint64_t>(bound));
}

} // namespace

long long SplitCount(int k) {
  if (k < 2) return 0;
  const int half = k / 2;
  return k % 2 == 0 ? Binomial(k - 1, half - 1) : Binomial(k, half);
}

// Knuth's Algorithm R (TAOCP 7.2.1.3), the revolving-door order of the t-combinations of n
// elements. For an even k the combinations are of items 2..k, and item 1 joins every half.
HalfEnumerator::HalfEnumerator(int k)
    : HalfEnumerator(k - (k % 2 == 0 ? 1 : 0), k / 2 - (k % 2 == 0 ? 1 : 0), k % 2 == 0 ? 1 : 0,
                     k % 2 == 0 ? 1 : 0) {}

HalfEnumerator::HalfEnumerator(int n, int t, std::uint64_t fixed, int shift) {
  m_offset = shift;
  m_t = t;
  m_c.assign(static_cast<std::size_t>(m_t) + 2, 0);
  m_half = fixed;
  for (int j = 1; j <= m_t; ++j) {
    m_c[static_cast<std::size_t>(j)] = j - 1;
    m_half |= std::uint64_t{1} << (j - 1 + m_offset);
  }
  m_c[static_cast<std::size_t>(m_t) + 1] = n;
  m_done = m_t == 0;
}

bool HalfEnumerator::Next(int& out, int& in) {
  if (m_done) return false;
  auto c = [this](int j) -> int& { return m_c[static_cast<std::size_t>(j)]; };
  int from = -1;
  int to = -1;
  int j = 2;
  bool decrease = m_t % 2 == 1; // which of R4 and R5 comes first when the easy case fails
  if (m_t % 2 == 1) {
    if (c(1) + 1 < c(2)) {
      from = c(1);
      to = ++c(1);
    }
  } else if (c(1) > 0) {
    from = c(1);
    to = --c(1);
  }
  while (from < 0) {
    if (j > m_t) {
      m_done = true;
      return false;
    }
    if (decrease) {
      // R4: c_j = c_{j-1} + 1.
      if (c(j) >= j) {
        from = c(j);
        to = j - 2;
        c(j) = c(j - 1);
        c(j - 1) = j - 2;
      } else {
        ++j;
        decrease = false;
      }
    } else {
      // R5: c_{j-1} = j - 2.
      if (c(j) + 1 < c(j + 1)) {
        from = j - 2;
        to = c(j) + 1;
        c(j - 1) = c(j);
        ++c(j);
      } else {
        ++j;
        decrease = true;
      }
    }
  }
  out = from + m_offset;
  in = to + m_offset;
  m_half = (m_half & ~(std::uint64_t{1} << out)) | (std::uint64_t{1} << in);
  return true;
}

SplitHalf SplitHalves(const Eigen::MatrixXd& c, int threads) {
  const int k = static_cast<int>(c.rows());
  const std::optional<double> total = PositiveTotal(c);
  if (k < 2 || !total) return SplitHalf{};
  Tally tally(*total);

  if (k <= kExhaustiveSplitItems) {
    // For an even k item 1 is in every half and the others are combined, as HalfEnumerator(k).
    const int shift = k % 2 == 0 ? 1 : 0;
    const std::vector<SplitPart> parts = SplitParts(k - shift, k / 2 - shift, shift == 1 ? 1 : 0, shift);
    std::vector<Tally> tallies(parts.size(), Tally(*total));
    ForEachPart(static_cast<int>(parts.size()), threads, [&](int p) {
      const SplitPart& part = parts[static_cast<std::size_t>(p)];
      HalfEnumerator halves(part.n, part.t, part.fixed, shift);
      SplitSums sums(c);
      Tally& partTally = tallies[static_cast<std::size_t>(p)];
      sums.Reset(halves.Half());
      partTally.Add(sums.Between());
      long long step = 0;
      int out = 0;
      int in = 0;
      while (halves.Next(out, in)) {
        if (++step % kRefreshEvery == 0) {
          sums.Reset(halves.Half());
        } else {
          sums.Swap(out, in);
        }
        partTally.Add(sums.Between());
      }
    });
    for (const Tally& part : tallies)
      tally.Merge(part);
    return tally.Result(true);
  }

  // A fixed sample: the same halves on every run, drawn by a partial shuffle of the items. c_AB
  // is the half's rows less the sum of the block of the half with itself. The halves are drawn in
  // batches on this thread, their c_AB found on the threads, and added in the order drawn.
  std::mt19937_64 generator(20040101);
  const Eigen::VectorXd rows = c.rowwise().sum();
  std::vector<int> items(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i)
    items[static_cast<std::size_t>(i)] = i;
  const int size = k / 2;
  constexpr int kBatch = 4096;
  std::vector<int> batch(static_cast<std::size_t>(kBatch) * static_cast<std::size_t>(size));
  std::vector<double> between(kBatch);
  for (long long first = 0; first < kSampledSplits; first += kBatch) {
    const int count = static_cast<int>(std::min<long long>(kBatch, kSampledSplits - first));
    for (int s = 0; s < count; ++s) {
      for (int i = 0; i < size; ++i)
        std::swap(items[static_cast<std::size_t>(i)],
                  items[static_cast<std::size_t>(i + Below(generator, k - i))]);
      std::copy(items.begin(), items.begin() + size, batch.begin() + static_cast<std::ptrdiff_t>(s) * size);
    }
    constexpr int kSlice = 64;
    ForEachPart((count + kSlice - 1) / kSlice, threads, [&](int slice) {
      const int end = std::min(count, (slice + 1) * kSlice);
      for (int s = slice * kSlice; s < end; ++s) {
        const int* half = batch.data() + static_cast<std::ptrdiff_t>(s) * size;
        double sum = 0;
        for (int i = 0; i < size; ++i) {
          const int p = half[i];
          double within = 0;
          for (int j = 0; j < size; ++j)
            within += c(p, half[j]);
          sum += rows(p) - within;
        }
        between[static_cast<std::size_t>(s)] = sum;
      }
    });
    for (int s = 0; s < count; ++s)
      tally.Add(between[static_cast<std::size_t>(s)]);
  }
  return tally.Result(false);
}

} // namespace alphacalc
