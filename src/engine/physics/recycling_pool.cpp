/*
 * Serves blocks from per-class free lists, falling back to the system heap when none fits. A
 * header just before each payload records its class, which is how Release knows the list to return
 * it to. A free block's link is stored in its own payload, so the lists need no memory of their
 * own. One mutex guards lists and counters; TakeFree and Keep expect the caller to hold it.
 */
#include "engine/physics/recycling_pool.h"

#include <array>
#include <cstdlib>
#include <new>

#include "core/allocate.h"

namespace pf {
namespace {

constexpr int kUnpooled = -1;
constexpr int kClassReach = 2;  // a request may take a free block this many classes up
constexpr size_t kGrain = alignof(std::max_align_t);

// Class k holds 16 << (k / 4) bytes times 1, 1.25, 1.5 or 1.75 (k % 4),
// rounded up to the allocation grain.
constexpr std::array<size_t, RecyclingPool::kClassCount> MakeClassSizes() {
  std::array<size_t, RecyclingPool::kClassCount> sizes{};
  constexpr size_t kQuarters[4] = {4, 5, 6, 7};
  for (int k = 0; k < RecyclingPool::kClassCount; ++k) {
    size_t octave = size_t{16} << (k / 4);
    size_t bytes = octave * kQuarters[k % 4] / 4;
    sizes[k] = (bytes + kGrain - 1) / kGrain * kGrain;
  }
  return sizes;
}
constexpr std::array<size_t, RecyclingPool::kClassCount> kClassSizes = MakeClassSizes();
// Ties the table's end to the limit ClassFor tests first, so its search always ends on a class
// that fits.
static_assert(kClassSizes[RecyclingPool::kClassCount - 1] == RecyclingPool::kLargestClass);

}  // namespace

size_t RecyclingPool::ClassBytes(int sizeClass) { return kClassSizes[sizeClass]; }

// With a 16-byte grain, 100 bytes gives class 11 (112 bytes), as class 10 holds only 96.
int RecyclingPool::ClassFor(size_t bytes) {
  if (bytes > kLargestClass) return kUnpooled;
  // Binary search: the first class that holds `bytes`.
  int lo = 0, hi = kClassCount - 1;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (kClassSizes[mid] < bytes)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

RecyclingPool::Header* RecyclingPool::TakeFree(int sizeClass) {
  for (int k = sizeClass; k < kClassCount && k <= sizeClass + kClassReach; ++k) {
    if (FreeBlock* b = m_Free[k]) {
      m_Free[k] = b->next;
      m_Stats.retainedBytes -= ClassBytes(k);
      ++m_Stats.reusedBlocks;
      Header* h = reinterpret_cast<Header*>(b) - 1;
      // The block stays in its own class k, not the one requested, so Release files it back under
      // its full size.
      h->sizeClass = k;
      return h;
    }
  }
  return nullptr;
}

bool RecyclingPool::Keep(Header* h) {
  size_t bytes = ClassBytes(h->sizeClass);
  if (m_Stats.retainedBytes + bytes > m_RetainCap) return false;
  auto* b = reinterpret_cast<FreeBlock*>(h + 1);
  b->next = m_Free[h->sizeClass];
  m_Free[h->sizeClass] = b;
  m_Stats.retainedBytes += bytes;
  return true;
}

RecyclingPool::~RecyclingPool() {
  for (FreeBlock*& head : m_Free) {
    while (FreeBlock* b = head) {
      head = b->next;
      std::free(reinterpret_cast<Header*>(b) - 1);
    }
  }
}

void* RecyclingPool::Allocate(size_t bytes) {
  if (bytes == 0) bytes = 1;
  int c = ClassFor(bytes);
  if (c != kUnpooled) {
    std::lock_guard lock(m_Mutex);
    if (Header* h = TakeFree(c)) return h + 1;
    ++m_Stats.systemAllocations;
  }
  // The lock has ended here, so other threads are not held up by the system heap. Rounding up to
  // the class size lets the block serve any later request of that class.
  size_t payload = c == kUnpooled ? bytes : ClassBytes(c);
  // Keeps the sum below from wrapping round to a tiny allocation.
  if (payload > SIZE_MAX - sizeof(Header)) throw std::bad_alloc();
  // The physics engines cannot report a failed allocation and would write
  // through a null pointer, nor be unwound through: the program's
  // new-handler either finds room or ends the run (memory_reserve.h).
  auto* h = static_cast<Header*>(AllocateRaw(sizeof(Header) + payload));
  h->sizeClass = c;
  return h + 1;
}

void RecyclingPool::Release(void* block) {
  if (!block) return;
  Header* h = static_cast<Header*>(block) - 1;
  if (h->sizeClass != kUnpooled) {
    std::lock_guard lock(m_Mutex);
    if (Keep(h)) return;
  }
  std::free(h);
}

void RecyclingPool::Reserve(size_t bytes, int count) {
  int c = ClassFor(bytes == 0 ? 1 : bytes);
  if (c == kUnpooled) return;
  std::lock_guard lock(m_Mutex);
  int have = 0;
  for (const FreeBlock* b = m_Free[c]; b; b = b->next) ++have;
  for (int i = have; i < count; ++i) {
    // Testing the cap before allocating means Keep below cannot refuse the block, so its result
    // needs no check.
    if (m_Stats.retainedBytes + ClassBytes(c) > m_RetainCap) return;
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + ClassBytes(c)));
    if (!h) return;
    ++m_Stats.systemAllocations;
    h->sizeClass = c;
    Keep(h);
  }
}

RecyclingPoolStats RecyclingPool::Stats() const {
  std::lock_guard lock(m_Mutex);
  return m_Stats;
}

}  // namespace pf
