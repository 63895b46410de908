#pragma once
// Bullet shapes for the 3D collider components, sized by the object's scale.

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "core/math/vector.h"
#include "core/physics/physics3d.h"

namespace pf {

// The shape of `c` at the given world scale. Degenerate sizes (zero,
// negative, not finite) are clamped to a tiny positive extent so that Bullet
// never sees them.
std::unique_ptr<btCollisionShape> BuildColliderShape(const Collider& c, Vec3 scale);
// Volume of a shape built above, for sharing a body's mass among its colliders.
float ShapeVolume(const btCollisionShape& shape);
// Half of the smallest extent: a move shorter than this cannot skip a collider.
float ShapeThinness(const btCollisionShape& shape);

}  // namespace pf
