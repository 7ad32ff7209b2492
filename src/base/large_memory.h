#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace alphacalc {

// The size of a huge page, and of the smallest block given whole huge pages.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Asks the kernel to back the whole 2 MiB pages within [data, data + bytes) with huge pages, where
// it does so on request (transparent huge pages set to "madvise"). Memory that a large import or
// calculation fills at once then costs one fault per 2 MiB instead of one per 4 KiB. Only a hint:
// nothing changes when the kernel declines, and small blocks are left alone.
inline void AdviseHugePages(const void* data, std::size_t bytes) {
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Allocates bytes, uninitialised. A block of 2 MiB or more starts on a huge page and takes whole
// huge pages (its size rounded up), all of them advised as above: none of it is faulted in 4 KiB
// pages. Released by DeallocateLarge with the same bytes.
inline void* AllocateLarge(std::size_t bytes) {
  if (bytes < kHugePage) return ::operator new(bytes);
  const std::size_t whole = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  if (whole < bytes) throw std::bad_alloc();
  void* data = ::operator new (whole, std::align_val_t{kHugePage});
  AdviseHugePages(data, whole);
  return data;
}

inline void DeallocateLarge(void* data, std::size_t bytes) noexcept {
  if (bytes < kHugePage) {
    ::operator delete(data);
  } else {
    ::operator delete (data, std::align_val_t{kHugePage});
  }
}

// An allocator for std::vector that gives its large blocks the advice above before anything is
// written to them, so that the copy of a growing vector lands on huge pages too. The blocks are
// not taken from AllocateLarge: with its aligned, rounded blocks, vectors grown in steps (the text
// import of 1,000,000 × 20) peaked at 285 MB instead of 207 MB.
template <typename T> struct HugePageAllocator {
  using value_type = T;

  HugePageAllocator() = default;
  template <typename U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    T* data = static_cast<T*>(::operator new(n * sizeof(T)));
    if (n * sizeof(T) >= (std::size_t{4} << 20)) AdviseHugePages(data, n * sizeof(T));
    return data;
  }
  void deallocate(T* data, std::size_t) noexcept { ::operator delete(data); }

  template <typename U> bool operator==(const HugePageAllocator<U>&) const noexcept { return true; }
};

// A fixed number of values of a trivial type from AllocateLarge, never initialised: each is
// written before it is read.
template <typename T> class LargeArray {
  static_assert(std::is_trivial_v<T>);

 public:
  LargeArray() = default;
  explicit LargeArray(std::size_t size)
      : m_data(size > std::size_t(-1) / sizeof(T) ? throw std::bad_alloc()
                                                  : static_cast<T*>(AllocateLarge(size * sizeof(T)))),
        m_size(size) {}
  LargeArray(LargeArray&& other) noexcept
      : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}
  LargeArray& operator=(LargeArray&& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    return *this;
  }
  ~LargeArray() {
    if (m_data) DeallocateLarge(m_data, m_size * sizeof(T));
  }

  T* get() const { return m_data; }
  T& operator[](std::size_t index) const { return m_data[index]; }
  void reset() { LargeArray().swap(*this); }
  void swap(LargeArray& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
  }

 private:
  T* m_data = nullptr;
  std::size_t m_size = 0;
};

// A stretch of memory: bytes at data.
struct MemoryBlock {
  void* data;
  std::size_t bytes;
};

// Faults in memory that is about to be written, on a thread of its own, so that the kernel's
// zeroing of fresh pages runs beside the work that fills them instead of inside it. The pages are
// faulted in as for writing (MADV_POPULATE_WRITE) but their contents are never touched, so the
// owner may be writing them already: nothing is raced. Only a hint: a kernel without it, or a
// machine of one core, does nothing, and memory freed meanwhile is merely passed over.
class BackgroundFaults {
 public:
  BackgroundFaults() = default;
  BackgroundFaults(const BackgroundFaults&) = delete;
  BackgroundFaults& operator=(const BackgroundFaults&) = delete;
  ~BackgroundFaults() { Stop(); }

  // Stops what was started before, then faults the blocks in a huge page of each in turn, so that
  // blocks filled side by side (the columns of a worksheet) are faulted in the order they fill.
  // The faulting takes a thread of its own, one of the writer's threads (base/thread_count.h):
  // with fewer than 2, nothing is faulted in.
  void Start(std::vector<MemoryBlock> blocks, int threads);
  // Stops faulting in, and waits for the thread.
  void Stop();

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

} // namespace alphacalc
