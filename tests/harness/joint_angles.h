#pragma once
// Measures a jointed limb the way its joint limits see it: the turn of the
// limb away from its rest pose relative to its parent body, in the joint
// frame, as angles about x, then y, then z (the turn is Rz · Ry · Rx: x
// applied first), in degrees. Computed from the transforms alone, independently of the engine.

#include <cmath>

#include "core/math/mathf.h"
#include "core/math/quat.h"
#include "core/math/vector.h"

namespace pf::test {

// `relative` is parentWorld⁻¹ · limbWorld now; `rest` the same at rest;
// `frame` the joint frame in the limb's own space.
inline Vec3 JointAngles(Quat relative, Quat rest, Quat frame) {
  Quat q = (frame.Inverse() * rest.Inverse() * relative * frame).Normalized();
  // Rotation matrix elements of q (row, column).
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  float m00 = 1 - 2 * (yy + zz), m10 = 2 * (xy + wz), m20 = 2 * (xz - wy);
  float m21 = 2 * (yz + wx), m22 = 1 - 2 * (xx + yy);
  float sy = -m20 > 1 ? 1 : (-m20 < -1 ? -1 : -m20);
  return {std::atan2(m21, m22) * kRad2Deg, std::asin(sy) * kRad2Deg, std::atan2(m10, m00) * kRad2Deg};
}

}  // namespace pf::test
