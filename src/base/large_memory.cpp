/*
 * Runs one thread that walks the blocks in step, up to 2 MiB of each per round, until the longest
 * ends or Stop's flag is seen.
 */
#include "base/large_memory.h"

namespace alphacalc {

void BackgroundFaults::Start(std::vector<MemoryBlock> blocks, int threads) {
  // Joins the old thread first: assigning over a joinable std::thread would terminate the program.
  Stop();
  // A block of less than a huge page is left to its writer: a call for each would cost more.
  std::erase_if(blocks, [](const MemoryBlock& block) { return block.bytes < kHugePage; });
  if (threads < 2 || blocks.empty()) return;
  // Stop has just set the flag; left so, the new thread would return at once.
  m_stop.store(false, std::memory_order_relaxed);
  m_thread = std::thread([this, blocks = std::move(blocks)] {
    constexpr std::uintptr_t kPage = 4096;
    for (std::size_t offset = 0;; offset += kHugePage) {
      bool more = false;
      for (const MemoryBlock& block : blocks) {
        if (m_stop.load(std::memory_order_relaxed)) return;
        if (offset >= block.bytes) continue;
        more = true;
        const auto begin = reinterpret_cast<std::uintptr_t>(block.data) + offset;
        const std::uintptr_t end = begin + std::min(kHugePage, block.bytes - offset);
        // madvise needs a page-aligned start: 0x1010 becomes 0x1000.
        const std::uintptr_t first = begin & ~(kPage - 1);
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
      }
      if (!more) return;
    }
  });
}

void BackgroundFaults::Stop() {
  m_stop.store(true, std::memory_order_relaxed);
  if (m_thread.joinable()) m_thread.join();
}

} // namespace alphacalc
