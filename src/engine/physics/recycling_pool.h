#pragma once
// A heap front that keeps freed blocks for the next request of about the
// same size, for the physics engines' own allocations: their working arrays
// grow and shrink with the number of contacts, and without this every new
// pile or pair goes back to the system heap mid-play.
//
// Sizes are grouped into classes four to an octave, so a block is at most
// a quarter bigger than asked; a request may also take a free block one
// or two classes up. Requests above the largest class, and frees beyond the
// retain cap, go straight to the system. Thread-safe (one lock).

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace pf {

struct RecyclingPoolStats {
  uint64_t systemAllocations = 0;  // blocks taken from the system heap
  uint64_t reusedBlocks = 0;       // pooled blocks handed out again
  size_t retainedBytes = 0;        // free blocks held now
};

class RecyclingPool {
 public:
  static constexpr size_t kLargestClass = size_t{4} << 20;
  static constexpr int kClassCount = 73;  // 16 bytes .. 4 MB, four to an octave

  explicit RecyclingPool(size_t retainCap) : m_RetainCap(retainCap) {}
  // Returns the free blocks to the system. Blocks still handed out must not
  // be released after this (the engines' pools live for the whole program
  // for that reason).
  ~RecyclingPool();
  RecyclingPool(const RecyclingPool&) = delete;
  RecyclingPool& operator=(const RecyclingPool&) = delete;

  // Aligned as malloc's blocks are; never null (throws std::bad_alloc).
  void* Allocate(size_t bytes);
  void Release(void* block);
  // Tops the pool up to `count` free blocks of the class holding `bytes`.
  void Reserve(size_t bytes, int count);
  RecyclingPoolStats Stats() const;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  struct alignas(alignof(std::max_align_t)) Header {
    int32_t sizeClass;  // -1: from the system, not pooled
  };

  static int ClassFor(size_t bytes);
  static size_t ClassBytes(int sizeClass);
  Header* TakeFree(int sizeClass);
  bool Keep(Header* h);

  mutable std::mutex m_Mutex;
  FreeBlock* m_Free[kClassCount] = {};
  size_t m_RetainCap;
  RecyclingPoolStats m_Stats;
};

}  // namespace pf
