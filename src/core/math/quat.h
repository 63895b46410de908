#pragma once
// Unit quaternions for rotations. World space is left-handed (x right, y up,
// z forward). Euler angles are degrees and compose as a rotation about z,
// then about x, then about y: q = qy * qx * qz.

#include "core/math/vector.h"

namespace pf {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Quat&) const = default;

  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat Euler(Vec3 degrees);
  static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
  // The rotation whose +z is `forward` and whose +y is as close to `up` as
  // possible. A zero forward gives the identity.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

  Quat Inverse() const { return {-x, -y, -z, w}; }  // for unit quaternions
  Quat Normalized() const;
  // Euler angles in degrees, each in [0, 360).
  Vec3 EulerAngles() const;
};

Quat operator*(Quat a, Quat b);
Vec3 operator*(Quat q, Vec3 v);
float Dot(Quat a, Quat b);
// Lerps the four components along the shorter arc and normalises; t is
// clamped to [0, 1].
Quat Nlerp(Quat a, Quat b, float t);
// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);
std::string ToString(Quat q);

}  // namespace pf
