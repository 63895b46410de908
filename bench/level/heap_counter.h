#pragma once
// Counts every heap allocation of the process — operator new and the C
// allocator alike, so allocations inside Box2D and Bullet count too — and,
// while tracing is on, keeps the call stack of each one so a benchmark can
// say where the allocations of a phase come from.

#include <cstdint>
#include <cstdio>

namespace pf::bench {

uint64_t HeapAllocationCount();

// Tracing: the stacks of the allocations made between StartHeapTrace and
// StopHeapTrace (up to a fixed number; the rest are only counted).
void StartHeapTrace();
void StopHeapTrace();
// Prints the traced stacks grouped by call site, most frequent first.
void PrintHeapTrace(std::FILE* out, int maxSites);

}  // namespace pf::bench
