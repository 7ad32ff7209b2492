#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <iterator>
#include <thread>

// How many threads a piece of work starts, as the process's task list shows them.
namespace testing_threads {

inline int ThreadsNow() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<int>(std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

// The most threads the process ran at once while work ran, beyond those it ran before (the
// sampling thread, which looks at /proc/self/task all the while, not counted).
inline int MostThreadsStartedBy(const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::atomic<int> most{0};
  std::thread sampler([&] {
    while (!done.load()) {
      const int now = ThreadsNow();
      if (now > most.load()) most = now;
    }
  });
  // The sampler counts itself from its first look on.
  while (most.load() == 0)
    std::this_thread::yield();
  const int before = most.load();
  work();
  done = true;
  sampler.join();
  return most.load() - before;
}

} // namespace testing_threads
