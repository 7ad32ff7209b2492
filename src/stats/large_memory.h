#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace alphacalc {

// Asks the kernel to back the whole 2 MiB pages within [data, data + bytes) with huge pages, where
// it does so on request (transparent huge pages set to "madvise"). Memory that a large import or
// calculation fills at once then costs one fault per 2 MiB instead of one per 4 KiB. Only a hint:
// nothing changes when the kernel declines, and small blocks are left alone.
inline void AdviseHugePages(const void* data, std::size_t bytes) {
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// An allocator for std::vector that gives its large blocks the advice above before anything is
// written to them, so that the copy of a growing vector lands on huge pages too.
template <typename T> struct HugePageAllocator {
  using value_type = T;

  HugePageAllocator() = default;
  template <typename U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    T* data = static_cast<T*>(::operator new(n * sizeof(T)));
    if (n * sizeof(T) >= (std::size_t{4} << 20)) AdviseHugePages(data, n * sizeof(T));
    return data;
  }
  void deallocate(T* data, std::size_t) noexcept { ::operator delete(data); }

  template <typename U> bool operator==(const HugePageAllocator<U>&) const noexcept { return true; }
};

} // namespace alphacalc
