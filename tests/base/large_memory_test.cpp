#include "base/large_memory.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace alphacalc {
namespace {

// Pages are faulted in beside their writer without a byte of them changing: what the writer put
// there before, and what it writes meanwhile, are all there afterwards.
TEST(BackgroundFaults, FaultsInWithoutChangingWhatIsWritten) {
  constexpr std::size_t kWords = std::size_t{3} << 20; // 24 MiB: whole huge pages and a rest
  std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>> first(kWords), second(kWords / 3);
  const auto value = [](std::size_t i, std::size_t block) { return i * 0x9E3779B97F4A7C15ULL + block; };
  for (std::size_t i = 0; i < kWords / 2; ++i)
    first[i] = value(i, 1);
  {
    BackgroundFaults faults;
    faults.Start({{first.data(), kWords * sizeof(std::uint64_t)},
                  {second.data(), second.size() * sizeof(std::uint64_t)},
                  {first.data(), 100}},
                 2);
    for (std::size_t i = kWords / 2; i < kWords; ++i)
      first[i] = value(i, 1);
    for (std::size_t i = 0; i < second.size(); ++i)
      second[i] = value(i, 2);
    // Started again over blocks of which one is gone: the first run stops, the second passes over
    // memory that was freed.
    std::vector<std::uint64_t, HugePageAllocator<std::uint64_t>> gone(kWords / 3, 7);
    const MemoryBlock goneBlock{gone.data(), gone.size() * sizeof(std::uint64_t)};
    gone = {};
    faults.Start({goneBlock, {second.data(), second.size() * sizeof(std::uint64_t)}}, 2);
  }
  for (std::size_t i = 0; i < kWords; ++i)
    ASSERT_EQ(first[i], value(i, 1)) << i;
  for (std::size_t i = 0; i < second.size(); ++i)
    ASSERT_EQ(second[i], value(i, 2)) << i;
}

// A large block starts on a huge page and lies whole in whole huge pages; a small one is an
// ordinary allocation. Both take every byte asked for.
TEST(LargeArray, LargeBlocksStartOnAHugePage) {
  for (const std::size_t size : {std::size_t{100}, kHugePage - 1, kHugePage, 5 * kHugePage + 3}) {
    LargeArray<unsigned char> block(size);
    if (size >= kHugePage) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % kHugePage, 0u) << size;
    }
    for (std::size_t i = 0; i < size; ++i)
      block[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(block[size - 1], static_cast<unsigned char>(size - 1));
    LargeArray<unsigned char> moved(std::move(block));
    EXPECT_EQ(moved[size / 2], static_cast<unsigned char>(size / 2));
    EXPECT_EQ(block.get(), nullptr);
  }
}

} // namespace
} // namespace alphacalc
