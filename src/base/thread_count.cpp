#include "base/thread_count.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace alphacalc {

namespace {

std::atomic<int>& ImportSetting() {
  static std::atomic<int> threads{0};
  return threads;
}

} // namespace

int MachineThreads() {
  return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

void SetImportThreads(int threads) {
  ImportSetting().store(std::max(threads, 0), std::memory_order_relaxed);
}

int ImportThreads() {
  const int threads = ImportSetting().load(std::memory_order_relaxed);
  return threads > 0 ? threads : MachineThreads();
}

} // namespace alphacalc
