#pragma once
// Bullet's heap traffic goes through a recycling pool: the solver's rows,
// the collision algorithms a new pair of compound shapes builds, manifolds
// and broadphase nodes are kept when freed and handed out again, so a knocked
// cup or a projectile re-entering the world does not reach the system heap
// once the first of its kind has been met.

#include "engine/physics/recycling_pool.h"

namespace pf {

// Routes Bullet's allocations to the pool. Must run before Bullet allocates
// anything (the first physics world does it); later calls do nothing.
void InstallBulletMemory();

RecyclingPoolStats BulletMemoryStats();

}  // namespace pf
