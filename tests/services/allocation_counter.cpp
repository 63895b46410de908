/*
 * Replaces the global operator new and delete with malloc and free, and adds one to a shared
 * atomic count for each allocation made between Arm and Disarm, on whichever thread.
 */
#include "services/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace pf::test {
namespace {
std::atomic<bool> g_Armed{false};
std::atomic<size_t> g_Count{0};
}  // namespace

void AllocationCounter::Arm() {
  g_Count = 0;
  g_Armed = true;
}

size_t AllocationCounter::Disarm() {
  g_Armed = false;
  return g_Count;
}

}  // namespace pf::test

void* operator new(std::size_t size) {
  if (pf::test::g_Armed.load(std::memory_order_relaxed)) ++pf::test::g_Count;
  // malloc(0) may return null, which would be taken for exhaustion here, so a zero-byte request
  // asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
