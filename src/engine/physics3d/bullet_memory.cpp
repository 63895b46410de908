#include "engine/physics3d/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <mutex>

namespace pf {
namespace {

constexpr size_t kRetainCap = size_t{8} << 20;

RecyclingPool& BulletPool() {
  // Never destroyed: Bullet objects may be freed after static destructors ran.
  static RecyclingPool* pool = new RecyclingPool(kRetainCap);
  return *pool;
}

void* BulletAlloc(size_t bytes) { return BulletPool().Allocate(bytes); }
void BulletFree(void* block) { BulletPool().Release(block); }

}  // namespace

void InstallBulletMemory() {
  static std::once_flag once;
  // Bullet's aligned allocations pad and align on top of these.
  std::call_once(once, [] { btAlignedAllocSetCustom(BulletAlloc, BulletFree); });
}

RecyclingPoolStats BulletMemoryStats() { return BulletPool().Stats(); }

}  // namespace pf
