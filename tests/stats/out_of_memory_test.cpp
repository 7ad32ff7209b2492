// The shared sums when an allocation fails: for each allocation the means and covariances make,
// that one fails in one run. Either the operation throws std::bad_alloc, which reaches the caller
// (the front ends show "メモリが不足しています."), or, when it was the start of a thread that
// failed, the part runs on the calling thread and the results are the same bits. Nothing ends the
// program.
#include <cstring>
#include <new>

#include <gtest/gtest.h>

#include "stats/statistics.h"
#include "support/failing_allocation.h"

namespace alphacalc {
namespace {

using testing_memory::FailingAllocation;

bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;
}

TEST(StatisticsOutOfMemory, AFailedAllocationReachesTheCallerOrChangesNothing) {
  const int N = 3000;
  const int k = 6;
  ObservationMatrix x(N, k);
  for (int i = 1; i <= N; ++i) {
    for (int j = 1; j <= k; ++j)
      x.Append(static_cast<long double>((i * 7 + j * 3) % 5 + 1));
  }
  RealVector means(k);
  RealMatrix reference(k, k);
  ComputeMeans(x, N, k, means, 1);
  ComputeCovariances(x, means, N, k, reference, 1);

  long thrown = 0;
  long recovered = 0;
  for (long nth = 0;; ++nth) {
    RealVector m(k);
    RealMatrix c(k, k);
    bool threw = false;
    bool failed = false;
    {
      FailingAllocation failing(nth);
      try {
        // Shared among three threads, however little the work.
        ComputeMeans(x, N, k, m, 3, 1);
        ComputeCovariances(x, means, N, k, c, 3, 1);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      failed = failing.Failed();
    }
    ASSERT_TRUE(failed || !threw) << "allocation " << nth;
    if (!failed) break; // every allocation has failed once
    if (threw) {
      ++thrown;
      continue;
    }
    ++recovered;
    for (int p = 1; p <= k; ++p) {
      ASSERT_TRUE(SameBits(m(p), means(p))) << "allocation " << nth << ", mean " << p;
      for (int q = 1; q <= k; ++q)
        ASSERT_TRUE(SameBits(c(p, q), reference(p, q)))
            << "allocation " << nth << ", c(" << p << "," << q << ")";
    }
  }
  EXPECT_GT(thrown, 0);
  // The threads' starts: their parts ran on the calling thread.
  EXPECT_GT(recovered, 0);
}

} // namespace
} // namespace alphacalc
