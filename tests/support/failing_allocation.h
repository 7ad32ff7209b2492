#pragma once

namespace alphacalc::testing_memory {

// While it lives, allocation number nth from now (0 the next) by the global operator new, in any
// thread, fails with std::bad_alloc (or a null pointer, for the nothrow forms); later ones
// succeed. The program that uses it links failing_allocation.cpp, which replaces every global
// operator new and delete with malloc and free.
class FailingAllocation {
 public:
  explicit FailingAllocation(long nth);
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  // Whether the allocation that was to fail was made.
  bool Failed() const;
  // How many allocations were made since it was made, while none has failed.
  long Made() const;

 private:
  long m_nth;
};

} // namespace alphacalc::testing_memory
