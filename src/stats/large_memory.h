#pragma once

#include <cstddef>
#include <cstdint>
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

} // namespace alphacalc
