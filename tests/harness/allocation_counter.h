#pragma once
// Counts heap allocations made while a counter is alive. A test program that
// uses it links allocation_counter.cpp, which replaces the global operator
// new to do the counting.

#include <cstddef>

namespace pf::test {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;
  size_t Count() const;

 private:
  size_t m_Start;
};

}  // namespace pf::test
