#pragma once
// Counts heap allocations made while a counter is alive (this test program
// replaces the global operator new to do so).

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
