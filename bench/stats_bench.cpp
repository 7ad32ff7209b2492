// Covariances of a large questionnaire: the tiled computation against the plain triple loop.
// Before the timed benchmarks run, both are computed once on the same data: the program fails
// unless they agree bit for bit, and prints the speed-up.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include <benchmark/benchmark.h>

#include "base/thread_count.h"
#include "stats/plain_statistics.h"
#include "stats/statistics.h"

namespace {

using alphacalc::RealMatrix;
using alphacalc::RealVector;

// Holds the tiled covariance code to the exact result of the plain loops, then measures the
// covariances and the means with Google Benchmark. The answers and their means sit in
// function-local statics, so the comparison and both benchmarks work on one data set. Since main
// runs the comparison first, that data already exists when the benchmark loops start, and building
// it does not enter their figures. A mismatch ends the program before a benchmark runs.
constexpr int kObservations = 1000000;
constexpr int kVariables = 20;

const RealMatrix& Questionnaire() {
  // The lambda runs on the first call; later calls return a reference to the same matrix, which is
  // too large to build again for each benchmark.
  static const RealMatrix x = [] {
    RealMatrix m(kObservations, kVariables);
    // The fixed seed gives the same answers on each run of a build, so a mismatch can be
    // reproduced.
    std::mt19937_64 random(1);
    std::uniform_int_distribution<int> answer(1, 5);
    for (int i = 1; i <= kObservations; ++i) {
      for (int j = 1; j <= kVariables; ++j)
        m(i, j) = answer(random);
    }
    return m;
  }();
  return x;
}

const RealVector& Means() {
  // Both covariance versions receive this one vector, so a difference between their results cannot
  // come from the means.
  static const RealVector m = [] {
    RealVector means(kVariables);
    alphacalc::ComputeMeans(Questionnaire(), kObservations, kVariables, means, alphacalc::MachineThreads());
    return means;
  }();
  return m;
}

template <typename F> double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool CompareFastWithPlain() {
  RealMatrix fast(kVariables, kVariables), plain(kVariables, kVariables);
  const double plainSeconds = Seconds([&] {
    alphacalc::plain::ComputeCovariances(Questionnaire(), Means(), kObservations, kVariables, plain);
  });
  const double fastSeconds = Seconds([&] {
    alphacalc::ComputeCovariances(Questionnaire(), Means(), kObservations, kVariables, fast,
                                  alphacalc::MachineThreads());
  });
  for (int p = 1; p <= kVariables; ++p) {
    for (int q = 1; q <= kVariables; ++q) {
      const long double a = fast(p, q), b = plain(p, q);
      // An x87 extended real has 10 bytes of value; the rest of a long double's storage is padding
      // with no defined content, and comparing it could report a false mismatch. Comparing bytes
      // is also stricter than ==, which takes 0.0 and -0.0 as equal.
      if (std::memcmp(&a, &b, 10) != 0) {
        std::printf("MISMATCH at c(%d, %d): %.21Lg against %.21Lg\n", p, q, a, b);
        return false;
      }
    }
  }
  const double speedUp = plainSeconds / fastSeconds;
  std::printf(
      "ComputeCovariances, N = %d, k = %d: plain %.3f s, fast %.3f s, bit-identical, speed-up %.1fx (%s)\n",
      kObservations, kVariables, plainSeconds, fastSeconds, speedUp,
      speedUp >= 10 ? "target of 10x met" : "BELOW the target of 10x");
  return true;
}

void BM_ComputeCovariances(benchmark::State& state) {
  RealMatrix c(kVariables, kVariables);
  for (auto _ : state) {
    // The result matrix is made once outside the loop and overwritten by each iteration, so its
    // allocation is not timed.
    alphacalc::ComputeCovariances(Questionnaire(), Means(), kObservations, kVariables, c,
                                  alphacalc::MachineThreads());
    benchmark::DoNotOptimize(c(1, 1));
  }
  // The library multiplies an iteration-invariant rate by the number of iterations and divides by
  // the time: 1,000,000 x 20 values in an iteration of 0.1 s show as 200 million per second.
  state.counters["values/s"] =
      benchmark::Counter(double(kObservations) * kVariables, benchmark::Counter::kIsIterationInvariantRate);
}
// Wall time is used because the default, the main thread's CPU time, would leave out work done on
// other threads.
BENCHMARK(BM_ComputeCovariances)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComputeMeans(benchmark::State& state) {
  RealVector m(kVariables);
  for (auto _ : state) {
    alphacalc::ComputeMeans(Questionnaire(), kObservations, kVariables, m, alphacalc::MachineThreads());
    benchmark::DoNotOptimize(m(1));
  }
  state.counters["values/s"] =
      benchmark::Counter(double(kObservations) * kVariables, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ComputeMeans)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  // This comes before Initialize reads the options, so the comparison runs even when a filter
  // selects a single benchmark.
  if (!CompareFastWithPlain()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
