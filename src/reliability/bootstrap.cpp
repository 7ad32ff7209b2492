/*
 * Draws rows with replacement on several threads, passes each resample to a statistic and reduces
 * the values to percentile bounds. The public functions check the options, give each worker its
 * own buffers and hand a callback to RunResamples, which deals out resample numbers from a shared
 * counter while the calling thread waits and reports progress. Results are stored by resample
 * number, so scheduling has no influence on their order.
 */
#include "reliability/bootstrap.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace alphacalc {
namespace {

__extension__ typedef unsigned __int128 Product; // a 64 x 64-bit product, whole

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

class ResampleStream {
 public:
  // Without the inner Mix, seed 1 with resample 2 and seed 2 with resample 1 would share one
  // stream.
  ResampleStream(std::uint64_t seed, std::uint64_t resample) : m_state(Mix(Mix(seed) + resample)) {}

  // Lemire's bounded draw: unbiased, and one multiplication for nearly every index.
  std::uint64_t Below(std::uint64_t n) {
    Product m = static_cast<Product>(Next()) * n;
    auto low = static_cast<std::uint64_t>(m);
    if (low < n) {
      // Unsigned wrap-around makes 0 - n stand for 2^64 - n, so the remainder is 2^64 mod n; for n
      // = 10 it is 6. It is below n, which is why the test above can skip this division for most
      // draws.
      const std::uint64_t threshold = (0 - n) % n;
      while (low < threshold) {
        m = static_cast<Product>(Next()) * n;
        low = static_cast<std::uint64_t>(m);
      }
    }
    return static_cast<std::uint64_t>(m >> 64);
  }

 private:
  std::uint64_t Next() {
    m_state += 0x9E3779B97F4A7C15ULL;
    return Mix(m_state);
  }

  std::uint64_t m_state;
};

// What one worker reuses from resample to resample.
struct Workspace {
  Eigen::VectorXd counts;
  Eigen::MatrixXd centred;
  Eigen::MatrixXd covariance;
};

// The covariance matrix of the rows drawn, each row weighted by the number of times it was drawn:
// the means first, then the centred cross-products, divided by N - 1.
void ResampleCovariance(const Eigen::MatrixXd& data, std::uint64_t seed, int resample, Workspace& work) {
  const Eigen::Index n = data.rows();
  ResampleStream stream(seed, static_cast<std::uint64_t>(resample));
  // The workspace still holds the counts of this worker's previous resample.
  work.counts.setZero();
  for (Eigen::Index i = 0; i < n; ++i)
    work.counts(static_cast<Eigen::Index>(stream.Below(n))) += 1.0;
  const Eigen::RowVectorXd means = (work.counts.transpose() * data) / static_cast<double>(n);
  // Rows not drawn are centred as well, but their count of 0 removes them from the product below.
  work.centred = data.rowwise() - means;
  work.covariance.noalias() = work.centred.transpose() * work.counts.asDiagonal() * work.centred;
  work.covariance /= static_cast<double>(n - 1);
}

struct Failure {
  int resample = -1;
  std::exception_ptr error;
};

} // namespace

// The position is 1-based: five values at probability 0.1 give index 1.4, hence 0.6 of the first
// plus 0.4 of the second. A probability outside [0, 1] would index past the ends.
double QuantileType7(const std::vector<double>& sorted, double probability) {
  const auto n = static_cast<double>(sorted.size());
  const double index = 1.0 + std::max(n - 1.0, 0.0) * probability;
  const double lo = std::floor(index), hi = std::ceil(index);
  const double low = sorted[static_cast<size_t>(lo) - 1], high = sorted[static_cast<size_t>(hi) - 1];
  if (!(index > lo && high != low)) return low;
  const double h = index - lo;
  return (1.0 - h) * low + h * high;
}

namespace {

// Runs resample(b, worker) for b = 0 .. resamples - 1 on `threads` workers and takes each
// statistic's percentiles over the resamples, as BootstrapPercentile describes.
std::vector<BootstrapInterval>
RunResamples(int resamples, int threads, double level,
             const std::function<std::vector<double>(int resample, int worker)>& resample,
             const std::function<bool(int)>& progress) {
  // Sized before any worker starts, so each writes its own element without a lock.
  std::vector<std::vector<double>> results(resamples);
  std::atomic<int> next{0}, done{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable finished;
  int running = threads;
  Failure failure;

  const auto work = [&](int worker) {
    for (int b; !stop.load(std::memory_order_relaxed) && (b = next.fetch_add(1)) < resamples;) {
      try {
        results[b] = resample(b, worker);
      } catch (...) {
        const std::lock_guard lock(mutex);
        // Numbers are dealt in ascending order and one already taken runs to its end, so every
        // resample below b still gets to report its failure. Keeping the lowest makes the choice
        // independent of thread timing.
        if (failure.resample < 0 || b < failure.resample) failure = {b, std::current_exception()};
        stop = true;
      }
      done.fetch_add(1, std::memory_order_relaxed);
    }
    const std::lock_guard lock(mutex);
    if (--running == 0) finished.notify_all();
  };

  std::vector<std::thread> workers;
  workers.reserve(threads);
  bool cancelled = false;
  try {
    for (int t = 0; t < threads; ++t)
      workers.emplace_back(work, t);
    std::unique_lock lock(mutex);
    while (running > 0) {
      // Wakes when the last worker ends or after 50 ms, which paces the progress calls.
      finished.wait_for(lock, std::chrono::milliseconds(50));
      if (progress && running > 0 && !stop) {
        // The callback runs unlocked so that workers can finish or record a failure meanwhile.
        lock.unlock();
        cancelled = !progress(done.load());
        lock.lock();
        if (cancelled) stop = true;
      }
    }
  } catch (...) {
    // Reached when a thread cannot start or progress throws. Destroying a joinable thread would
    // terminate the program, so those already started are stopped and joined first.
    stop = true;
    for (std::thread& worker : workers)
      worker.join();
    throw;
  }
  for (std::thread& worker : workers)
    worker.join();
  if (failure.error) std::rethrow_exception(failure.error);
  // After a cancellation progress is not called again; otherwise this last call reports the full
  // count and may still cancel.
  if (cancelled || (progress && !progress(resamples))) throw BootstrapCancelled();

  const size_t count = results.front().size();
  for (const std::vector<double>& values : results)
    if (values.size() != count)
      throw std::invalid_argument("bootstrap: the statistic's number of values changed between resamples");
  std::vector<BootstrapInterval> intervals(count);
  std::vector<double> column;
  column.reserve(resamples);
  for (size_t s = 0; s < count; ++s) {
    column.clear();
    // Undefined values are dropped, so the percentiles rest on the remaining resamples, whose
    // number goes into defined.
    for (const std::vector<double>& values : results)
      if (std::isfinite(values[s])) column.push_back(values[s]);
    std::sort(column.begin(), column.end());
    BootstrapInterval& interval = intervals[s];
    interval.defined = static_cast<int>(column.size());
    if (column.empty()) continue;
    interval.lower = QuantileType7(column, (1.0 - level) / 2.0);
    interval.upper = QuantileType7(column, (1.0 + level) / 2.0);
  }
  return intervals;
}

void CheckOptions(long long rows, const BootstrapOptions& options) {
  if (rows < 2) throw std::invalid_argument("bootstrap: fewer than two observations");
  if (options.resamples < 0) throw std::invalid_argument("bootstrap: negative number of resamples");
  // Written as a negation so that a NaN level is rejected too.
  if (!(options.level > 0 && options.level < 1))
    throw std::invalid_argument("bootstrap: level outside (0, 1)");
}

} // namespace

std::vector<BootstrapInterval>
BootstrapPercentile(const Eigen::MatrixXd& data, const BootstrapOptions& options,
                    const std::function<std::vector<double>(const Eigen::MatrixXd&)>& statistic,
                    const std::function<bool(int)>& progress) {
  // The lambda's second parameter selects the overload that takes counts; without it this function
  // would call itself.
  return BootstrapPercentile(
      data, options,
      [&statistic](const Eigen::MatrixXd& covariance, const Eigen::VectorXd&) {
        return statistic(covariance);
      },
      progress);
}

std::vector<BootstrapInterval> BootstrapPercentile(
    const Eigen::MatrixXd& data, const BootstrapOptions& options,
    const std::function<std::vector<double>(const Eigen::MatrixXd&, const Eigen::VectorXd&)>& statistic,
    const std::function<bool(int)>& progress) {
  CheckOptions(data.rows(), options);
  const int resamples = options.resamples;
  if (resamples == 0) return {};
  // Zero resamples must have returned by now, since clamp needs its upper bound to be at least 1.
  const int threads = std::clamp(options.threads, 1, resamples);
  std::vector<Workspace> workspaces(threads);
  for (Workspace& work : workspaces) {
    // ResampleCovariance zeroes the counts without resizing them, so their length is set here.
    work.counts.resize(data.rows());
    work.centred.resize(data.rows(), data.cols());
    work.covariance.resize(data.cols(), data.cols());
  }
  return RunResamples(
      resamples, threads, options.level,
      [&](int b, int worker) {
        // A worker runs one resample at a time, so its workspace needs no lock; the next resample
        // overwrites what statistic was given.
        Workspace& workspace = workspaces[static_cast<std::size_t>(worker)];
        ResampleCovariance(data, options.seed, b, workspace);
        return statistic(workspace.covariance, workspace.counts);
      },
      progress);
}

std::vector<BootstrapInterval>
BootstrapPercentileOfDraws(long long rows, const BootstrapOptions& options,
                           const std::function<std::vector<double>(const std::vector<long long>&)>& statistic,
                           const std::function<bool(int)>& progress) {
  CheckOptions(rows, options);
  const int resamples = options.resamples;
  if (resamples == 0) return {};
  const int threads = std::clamp(options.threads, 1, resamples);
  std::vector<std::vector<long long>> draws(static_cast<std::size_t>(threads),
                                            std::vector<long long>(static_cast<std::size_t>(rows)));
  return RunResamples(
      resamples, threads, options.level,
      [&](int b, int worker) {
        std::vector<long long>& drawn = draws[static_cast<std::size_t>(worker)];
        // The same stream as in ResampleCovariance, so equal seed, resample and row count draw the
        // same rows in both.
        ResampleStream stream(options.seed, static_cast<std::uint64_t>(b));
        for (long long& row : drawn)
          row = static_cast<long long>(stream.Below(static_cast<std::uint64_t>(rows)));
        return statistic(drawn);
      },
      progress);
}

} // namespace alphacalc
