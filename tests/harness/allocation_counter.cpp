/*
 * Replaces the plain, array and nothrow forms of global new and delete for the whole program, on
 * top of malloc and free. While at least one AllocationCounter lives, each allocation raises one
 * shared total, and a counter reports the total less its value at construction. Allocations made
 * by other threads therefore count too.
 */
#include "harness/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> g_Allocations{0};
std::atomic<int> g_Counting{0};

void* Allocate(std::size_t n) {
  if (g_Counting.load(std::memory_order_relaxed) > 0) g_Allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would pass for a failure here, while new must not return null
  // for size 0.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    // The function is noexcept, so an escaping bad_alloc would end the program.
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace pf::test {

AllocationCounter::AllocationCounter() : m_Start(g_Allocations.load()) { ++g_Counting; }
AllocationCounter::~AllocationCounter() { --g_Counting; }
size_t AllocationCounter::Count() const { return g_Allocations.load() - m_Start; }

}  // namespace pf::test
