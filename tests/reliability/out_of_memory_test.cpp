// The scales without an item are fitted on several threads: an allocation that fails on any of
// them reaches the caller as std::bad_alloc (the front ends show "メモリが不足しています.") once
// the threads have ended, and never ends the program. Each allocation the analysis makes fails in
// one run.
#include <new>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include "reliability/reliability.h"
#include "support/failing_allocation.h"

namespace alphacalc {
namespace {

using testing_memory::FailingAllocation;

TEST(ReliabilityOutOfMemory, AFailedAllocationOnAnItemsThreadReachesTheCaller) {
  // Five items of one factor (loadings 0.5 to 0.9, unit variances).
  Eigen::VectorXd loadings(5);
  loadings << 0.5, 0.6, 0.7, 0.8, 0.9;
  Eigen::MatrixXd c = loadings * loadings.transpose();
  c.diagonal().setOnes();
  ReliabilityOptions options;
  options.observations = 200;
  options.threads = 3;

  long thrown = 0;
  for (long nth = 0;; ++nth) {
    bool failed = false;
    {
      FailingAllocation failing(nth);
      try {
        AnalyseReliability(c, options);
      } catch (const std::bad_alloc&) {
        ++thrown;
      }
      failed = failing.Failed();
    }
    if (!failed) break; // every allocation has failed once
  }
  EXPECT_GT(thrown, 0);
}

} // namespace
} // namespace alphacalc
