#include "engine/physics2d/box2d_memory.h"

#include <box2d/b2_settings.h>

#include "engine/physics/library_pool.h"

namespace pf {

RecyclingPoolStats Box2DMemoryStats() { return LibraryPool(PhysicsLibrary::Box2D).Stats(); }

void ReserveBox2DBlocks(size_t bytes, int count) { LibraryPool(PhysicsLibrary::Box2D).Reserve(bytes, count); }

}  // namespace pf

// Box2D's allocation hooks. The library calls these through its symbol
// table, so the executable's definitions take the place of its defaults.
void* b2Alloc_Default(int32 size) {
  return pf::LibraryPool(pf::PhysicsLibrary::Box2D).Allocate(size > 0 ? static_cast<size_t>(size) : 0);
}
void b2Free_Default(void* mem) { pf::LibraryPool(pf::PhysicsLibrary::Box2D).Release(mem); }
