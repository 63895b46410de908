#include "engine/physics2d/box2d_memory.h"

#include <box2d/b2_settings.h>

namespace pf {
namespace {

constexpr size_t kRetainCap = size_t{8} << 20;

RecyclingPool& Box2DPool() {
  // Never destroyed: worlds may be torn down after static destructors ran.
  static RecyclingPool* pool = new RecyclingPool(kRetainCap);
  return *pool;
}

}  // namespace

RecyclingPoolStats Box2DMemoryStats() { return Box2DPool().Stats(); }

void ReserveBox2DBlocks(size_t bytes, int count) { Box2DPool().Reserve(bytes, count); }

}  // namespace pf

// Box2D's allocation hooks. The library calls these through its symbol
// table, so the executable's definitions take the place of its defaults.
void* b2Alloc_Default(int32 size) {
  return pf::Box2DPool().Allocate(size > 0 ? static_cast<size_t>(size) : 0);
}
void b2Free_Default(void* mem) { pf::Box2DPool().Release(mem); }
