#pragma once
// Counts heap allocations made through operator new while armed, so a test
// can show that a steady-state path allocates nothing. The program's global
// operator new and delete are replaced (allocation_counter.cpp).

#include <cstddef>

namespace pf::test {

class AllocationCounter {
 public:
  static void Arm();
  static size_t Disarm();  // the allocations since Arm
};

}  // namespace pf::test
