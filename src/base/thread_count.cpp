/*
 * Turns the library's core count, 0 when unknown, into at least 1.
 */
#include "base/thread_count.h"

#include <algorithm>
#include <thread>

namespace alphacalc {

int MachineThreads() {
  return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

} // namespace alphacalc
