#include "base/thread_count.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace alphacalc {

namespace {

std::atomic<int>& Setting() {
  static std::atomic<int> threads{0};
  return threads;
}

} // namespace

void SetThreadCount(int threads) {
  Setting().store(std::max(threads, 0), std::memory_order_relaxed);
}

int ThreadCount() {
  const int threads = Setting().load(std::memory_order_relaxed);
  if (threads > 0) return threads;
  return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

} // namespace alphacalc
