#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "stats/run_parts.h"

namespace alphacalc {
namespace {

TEST(RunParts, RunsEveryPartOnceTheFirstOnTheCallingThread) {
  std::vector<std::atomic<int>> runs(5);
  std::vector<std::thread::id> ran(5);
  RunParts(5, [&](std::size_t part) {
    ++runs[part];
    ran[part] = std::this_thread::get_id();
  });
  for (std::size_t part = 0; part < runs.size(); ++part)
    EXPECT_EQ(runs[part].load(), 1) << "part " << part;
  EXPECT_EQ(ran[0], std::this_thread::get_id());
}

// A part that fails on a thread of its own: the program goes on, every other part still runs,
// and the caller gets the exception of the first failing part in part order.
TEST(RunParts, AFailureOnAThreadReachesTheCallerAfterEveryPart) {
  struct Case {
    std::vector<int> failing;
    std::string expected;
  };
  const Case cases[] = {{{2}, "part 2"}, {{3, 1}, "part 1"}, {{0, 3}, "part 0"}};
  for (const Case& c : cases) {
    std::vector<std::atomic<int>> runs(4);
    try {
      RunParts(4, [&](std::size_t part) {
        ++runs[part];
        for (int failing : c.failing) {
          if (static_cast<std::size_t>(failing) == part)
            throw std::runtime_error("part " + std::to_string(part));
        }
      });
      ADD_FAILURE() << "nothing thrown; expected " << c.expected;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.expected);
    }
    for (std::size_t part = 0; part < runs.size(); ++part)
      EXPECT_EQ(runs[part].load(), 1) << c.expected << ", part " << part;
  }
}

} // namespace
} // namespace alphacalc
