#include "engine/physics3d/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <mutex>

#include "engine/physics/library_pool.h"

namespace pf {
namespace {

void* BulletAlloc(size_t bytes) { return LibraryPool(PhysicsLibrary::Bullet).Allocate(bytes); }
void BulletFree(void* block) { LibraryPool(PhysicsLibrary::Bullet).Release(block); }

}  // namespace

void InstallBulletMemory() {
  static std::once_flag once;
  // Bullet's aligned allocations pad and align on top of these.
  std::call_once(once, [] { btAlignedAllocSetCustom(BulletAlloc, BulletFree); });
}

RecyclingPoolStats BulletMemoryStats() { return LibraryPool(PhysicsLibrary::Bullet).Stats(); }

}  // namespace pf
