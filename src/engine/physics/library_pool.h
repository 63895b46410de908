#pragma once
// The recycling pool behind one physics library's own heap traffic. Each
// library gets one pool for the whole process, made on first use and never
// destroyed: worlds, and the blocks they hold, may be torn down after static
// destructors have run.

#include "engine/physics/recycling_pool.h"

namespace pf {

enum class PhysicsLibrary { Box2D, Bullet };

RecyclingPool& LibraryPool(PhysicsLibrary library);

}  // namespace pf
