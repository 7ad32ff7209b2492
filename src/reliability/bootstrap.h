#pragma once

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// Percentile bootstrap intervals over resamples of the observations.
//
// Resample b (0, 1, ..., resamples - 1) draws its N row indices, in order, from its own SplitMix64
// stream, so that its rows depend on (seed, b) alone and never on the thread that draws them:
//   Mix(z):  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9; z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
//            z ^ (z >> 31)                                  (all arithmetic modulo 2^64)
//   the stream of resample b starts from the state Mix(Mix(seed) + b); each draw adds
//   0x9E3779B97F4A7C15 to the state and yields Mix(state);
//   an index in [0, N) is Lemire's unbiased draw from 64-bit values x: m = x * N as a 128-bit
//   product; while the low 64 bits of m are below 2^64 mod N, draw x again; the index is m >> 64.
// Each resample's covariance matrix (denominator N - 1) is taken in two passes, the means first.
namespace alphacalc {

struct BootstrapOptions {
  int resamples = 0;
  std::uint64_t seed = 0;
  double level = 0.95;
  int threads = 1; // the resamples are shared among this many threads (base/thread_count.h)
};

struct BootstrapInterval {
  std::optional<double> lower, upper;
  int defined = 0; // defined: resamples where the statistic existed
};

// Thrown by BootstrapPercentile when its progress callback asked to stop: the one who asked knows
// why, so it is never shown as an error (what() is for a programmer's log).
class BootstrapCancelled : public std::runtime_error {
 public:
  BootstrapCancelled() : std::runtime_error("bootstrap cancelled") {}
};

// Percentile intervals of each statistic over `resamples` resamples of the rows of `data` (N x k,
// complete observations), drawn with replacement. statistic(cov) gets the covariance matrix
// (denominator N - 1) of one resample and returns the statistics in a fixed order, NaN where one
// is undefined for that resample (an infinity counts as undefined too). The same seed gives the
// same result whatever `threads` is; statistic is called from several threads at once when
// threads > 1 and must be safe for that.
// progress(done) is called now and then (at least every tenth of a second while resamples run,
// and once at the end) on the calling thread; it returns false to cancel: the workers stop
// before their next resample and the function throws BootstrapCancelled. An exception thrown by
// statistic stops the run and is rethrown here (the one of the lowest resample, when several).
// std::invalid_argument: fewer than two rows, resamples < 0, a level outside (0, 1), or a
// statistic whose number of values changes between resamples. resamples = 0 gives no intervals.
std::vector<BootstrapInterval>
BootstrapPercentile(const Eigen::MatrixXd& data, const BootstrapOptions& options,
                    const std::function<std::vector<double>(const Eigen::MatrixXd&)>& statistic,
                    const std::function<bool(int)>& progress = {});

// The same intervals where a resample is more than its covariance matrix (answers with gaps, each
// resample analysed by the method of the whole): statistic gets the resample's `rows` row indices
// in the order drawn, by the draw rule above, and returns its statistics as above.
std::vector<BootstrapInterval>
BootstrapPercentileOfDraws(long long rows, const BootstrapOptions& options,
                           const std::function<std::vector<double>(const std::vector<long long>&)>& statistic,
                           const std::function<bool(int)>& progress = {});
// The same, statistic(cov, counts) told also how many times each row was drawn into the resample
// (counts(i) for row i, summing to N), for statistics of the rows themselves.
std::vector<BootstrapInterval> BootstrapPercentile(
    const Eigen::MatrixXd& data, const BootstrapOptions& options,
    const std::function<std::vector<double>(const Eigen::MatrixXd&, const Eigen::VectorXd&)>& statistic,
    const std::function<bool(int)>& progress = {});

// R's quantile(x, probability, type = 7) of the values `sorted` (ascending, not empty), with R's
// own order of operations: index = 1 + (n - 1) p, lo = floor(index), hi = ceiling(index),
// (1 - h) x[lo] + h x[hi] with h = index - lo, unless h = 0 or x[hi] = x[lo].
double QuantileType7(const std::vector<double>& sorted, double probability);

} // namespace alphacalc
