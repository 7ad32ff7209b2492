/*
 * Routes every replaced operator new through Allocate, which asks FailsNow whether this request is
 * the one to refuse. A FailingAllocation arms that check by setting the shared countdown g_left
 * and disarms it when destroyed. The countdown is global to the process, so a second object alive
 * at the same time would overwrite the first one's count.
 */
#include "support/failing_allocation.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace alphacalc::testing_memory {

namespace {

// Allocations left before the one that fails; negative when none is to fail.
std::atomic<long> g_left{-1};
// Kept apart from g_left, which is negative both when nothing was armed and after the failure.
std::atomic<bool> g_failed{false};

// With nth 2, the calls find 2, 1 and 0, and the third fails, leaving -1, so later calls return at
// the first test. If two threads both load 0, fetch_sub hands 0 to just one of them, so only one
// fails.
bool FailsNow() {
  if (g_left.load(std::memory_order_relaxed) < 0) return false;
  if (g_left.fetch_sub(1, std::memory_order_relaxed) != 0) return false;
  g_failed.store(true, std::memory_order_relaxed);
  return true;
}

void* Allocate(std::size_t size, std::size_t alignment) noexcept {
  if (FailsNow()) return nullptr;
  // malloc(0) may return null, which AllocateOrThrow would take for a failure.
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  void* data = nullptr;
  // Only alignments above that of max_align_t get here, which meets posix_memalign's demand for at
  // least a pointer's size.
  return ::posix_memalign(&data, alignment, size) == 0 ? data : nullptr;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* data = Allocate(size, alignment);
  if (data == nullptr) throw std::bad_alloc();
  return data;
}

} // namespace

FailingAllocation::FailingAllocation(long nth) : m_nth(nth) {
  // Cleared before the countdown is armed, so that a failure in another thread straight afterwards
  // is not wiped out.
  g_failed.store(false);
  g_left.store(nth);
}

FailingAllocation::~FailingAllocation() {
  g_left.store(-1);
}

bool FailingAllocation::Failed() const {
  return g_failed.load();
}

long FailingAllocation::Made() const {
  // With nth 5 and g_left down to 3, two were made.
  return m_nth - g_left.load();
}

} // namespace alphacalc::testing_memory

using alphacalc::testing_memory::Allocate;
using alphacalc::testing_memory::AllocateOrThrow;

constexpr std::size_t kPlain = alignof(std::max_align_t);

void* operator new(std::size_t size) {
  return AllocateOrThrow(size, kPlain);
}
void* operator new[](std::size_t size) {
  return AllocateOrThrow(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(alignment));
}

// free takes memory from both malloc and posix_memalign, and null, so no form of delete needs the
// size or alignment.
void operator delete(void* data) noexcept {
  std::free(data);
}
void operator delete[](void* data) noexcept {
  std::free(data);
}
void operator delete(void* data, std::size_t) noexcept {
  std::free(data);
}
void operator delete[](void* data, std::size_t) noexcept {
  std::free(data);
}
void operator delete(void* data, std::align_val_t) noexcept {
  std::free(data);
}
void operator delete[](void* data, std::align_val_t) noexcept {
  std::free(data);
}
void operator delete(void* data, std::size_t, std::align_val_t) noexcept {
  std::free(data);
}
void operator delete[](void* data, std::size_t, std::align_val_t) noexcept {
  std::free(data);
}
// The nothrow forms run when a constructor throws inside a nothrow new expression.
void operator delete(void* data, const std::nothrow_t&) noexcept {
  std::free(data);
}
void operator delete[](void* data, const std::nothrow_t&) noexcept {
  std::free(data);
}
void operator delete(void* data, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(data);
}
void operator delete[](void* data, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(data);
}
