#pragma once
// Conversions between the engine's math types and units and Bullet's.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "core/math/quat.h"
#include "core/math/vector.h"

namespace pf {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// Bullet's damping is the fraction of velocity lost per second; drag is a
// rate (v' = -drag * v), so the two agree over one step of length dt.
inline float DampingFromDrag(float drag, float dt) {
  if (!(drag > 0) || !(dt > 0)) return 0;
  float perStep = 1.0f / (1.0f + drag * dt);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace pf
