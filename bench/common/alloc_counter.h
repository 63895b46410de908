#pragma once
// Counts heap allocations of the whole program (operator new replaced in
// alloc_counter.cpp), so a benchmark can report allocations per frame.

#include <cstdint>

namespace pf::bench {
uint64_t AllocationCount();
}
