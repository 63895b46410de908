#pragma once
// Box2D fixtures from collider components.

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "core/math/vector.h"

namespace pf {

class Collider2D;

// Adds the fixtures of `collider` to `host`. `rel` places the collider's
// object in the host body's frame; `scale` is the object's world scale
// (x, y). Shapes Box2D cannot take (degenerate polygons, too few points,
// zero sizes) are reported on the error channel and get no fixture — Box2D
// here is built with asserts, and a bad scene must not abort the game.
void BuildColliderFixtures(Collider2D& collider, b2Body& host, const b2Transform& rel, Vec2 scale,
                           uintptr_t userData, std::vector<b2Fixture*>& out);

// Half of the smallest extent of a fixture's shape: how far a body can move
// in one step before it may skip over a thin wall.
float FixtureExtent(const b2Fixture& fixture);

}  // namespace pf
