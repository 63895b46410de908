#pragma once
// Where a scene object stands in the 2D world (the world x-y plane): its
// position and its angle about z, held within bounds Box2D accepts; the tilt
// about x and y that a 2D body keeps as placed.

#include <box2d/box2d.h>

#include "core/math/quat.h"
#include "core/math/vector.h"

namespace pf {

class SceneObject;

constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;

// The planar part of a world rotation: the angle about z in degrees and, when
// the object is also turned about x or y, that remaining tilt (q = tilt * qz).
float PlanarAngleDeg(Quat q, Quat& tilt, bool& tilted);
Quat ZRotation(float radians);

// A world point or angle as Box2D may take it: a point beyond the world's
// bounds is held at the edge (said once per object), a NaN at the centre; an
// angle that is not finite is 0.
b2Vec2 HeldPoint(const SceneObject& obj, Vec3 p);
float HeldAngle(float radians);

// The object's pose in the plane, held as above.
b2Transform PoseOf(const SceneObject& obj);
// The object's world scale in the plane.
Vec2 PlanarScale(const SceneObject& obj);

}  // namespace pf
