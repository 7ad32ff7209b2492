#pragma once

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace alphacalc {

// Runs part(0) .. part(parts - 1), each on a thread of its own but the first, which runs on the
// calling one. A part whose thread cannot be started runs on the calling one as well, after part
// 0: the parts write apart, so their order does not matter. The first exception of a part (in
// part order) reaches the caller once every part has ended; none ends the program.
template <typename Part> void RunParts(std::size_t parts, Part part) {
  if (parts == 0) return;
  std::vector<std::exception_ptr> failures(parts);
  std::vector<std::thread> threads;
  threads.reserve(parts - 1);
  const auto run = [&](std::size_t p) noexcept {
    try {
      part(p);
    } catch (...) {
      failures[p] = std::current_exception();
    }
  };
  std::size_t started = 1;
  for (; started < parts; ++started) {
    try {
      threads.emplace_back(run, started);
    } catch (...) {
      break;
    }
  }
  run(0);
  for (std::size_t p = started; p < parts; ++p)
    run(p);
  for (std::thread& thread : threads)
    thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

} // namespace alphacalc
