#pragma once
// Box2D's own heap traffic goes through a recycling pool.
//
// Box2D asks for memory through b2Alloc_Default / b2Free_Default, which the
// game defines in place of the library's. The solver's scratch once its fixed
// stack overflows, the block allocator's chunks and the broadphase's growing
// arrays are kept when freed and handed out again, so a pile of pearls
// settling does not reach the system heap every step, and a new level's world
// reuses the last one's chunks.

#include <cstddef>

#include "engine/physics/recycling_pool.h"

namespace pf {

RecyclingPoolStats Box2DMemoryStats();

// Tops the pool up to `count` free blocks of at least `bytes`, so that play
// finds them there rather than asking the system heap.
void ReserveBox2DBlocks(size_t bytes, int count);

}  // namespace pf
