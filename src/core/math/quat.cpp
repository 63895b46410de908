/*
 * Creates, combines and applies rotations stored as quaternions, and converts them to and from
 * Euler degrees. Euler and EulerAngles share one axis order, so changing it in one means changing
 * the other. Rotating a vector assumes a unit quaternion and does not normalise it, whereas Angle,
 * Nlerp and EulerAngles do so themselves.
 */
#include "core/math/quat.h"

#include <cmath>
#include <cstdio>

#include "core/math/mathf.h"

namespace pf {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(Vec3 d) {
  // z first, then x, then y.
  Quat qz = AngleAxis(d.z, {0, 0, 1});
  Quat qx = AngleAxis(d.x, {1, 0, 0});
  Quat qy = AngleAxis(d.y, {0, 1, 0});
  return qy * qx * qz;
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  // Too short to have a direction; dividing would give infinities or NaN.
  if (l < 1e-8f) return Identity();
  return {x / l, y / l, z / l, w / l};
}

// Expects perpendicular unit vectors. Each branch solves first for a component that is well away
// from zero, because the others are divided by it. A half turn about y has trace -1 and m11 as its
// largest diagonal element, so s is 4, y is 1 and w is 0.
static Quat FromBasis(Vec3 right, Vec3 up, Vec3 fwd) {
  // Rotation matrix columns are the images of x, y, z.
  float m00 = right.x, m01 = up.x, m02 = fwd.x;
  float m10 = right.y, m11 = up.y, m12 = fwd.y;
  float m20 = right.z, m21 = up.z, m22 = fwd.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q.w = 0.25f * s;
    q.x = (m21 - m12) / s;
    q.y = (m02 - m20) / s;
    q.z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q.w = (m21 - m12) / s;
    q.x = 0.25f * s;
    q.y = (m01 + m10) / s;
    q.z = (m02 + m20) / s;
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q.w = (m02 - m20) / s;
    q.x = (m01 + m10) / s;
    q.y = 0.25f * s;
    q.z = (m12 + m21) / s;
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q.w = (m10 - m01) / s;
    q.x = (m02 + m20) / s;
    q.y = (m12 + m21) / s;
    q.z = 0.25f * s;
  }
  return q.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() < 1e-10f) return Identity();
  Vec3 r = Cross(up, f);
  if (r.SqrLength() < 1e-10f) {
    // forward parallel to up: pick any perpendicular right.
    r = Cross(Vec3{1, 0, 0}, f);
    // Reached when forward lies along x, which makes the first substitute parallel as well.
    if (r.SqrLength() < 1e-10f) r = Cross(Vec3{0, 0, 1}, f);
  }
  r = r.Normalized();
  Vec3 u = Cross(f, r);
  return FromBasis(r, u, f);
}

Vec3 Quat::EulerAngles() const {
  // Inverse of q = qy * qx * qz. Matrix element m12 = -sin(x).
  Quat q = Normalized();
  float sinx = 2.0f * (q.w * q.x - q.y * q.z);
  Vec3 e;
  // Near x = ±90 degrees, y and z turn about the same axis and cannot be told apart. The whole
  // turn goes to y and z is set to 0.
  if (std::fabs(sinx) >= 0.99999f) {
    e.x = std::copysign(90.0f, sinx);
    e.y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRad2Deg;
    e.z = 0;
  } else {
    e.x = std::asin(sinx) * kRad2Deg;
    e.y = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRad2Deg;
    e.z = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRad2Deg;
  }
  // Brings angles into [0, 360): -30 becomes 330. The last test catches a tiny negative angle that
  // rounds to exactly 360 after the addition.
  auto wrap = [](float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
  };
  return {wrap(e.x), wrap(e.y), wrap(e.z)};
}

Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 operator*(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  // Gives the same result as q * v * inverse(q) with two cross products. For 90 degrees about z
  // and v (1, 0, 0), the terms are (1, 0, 0), (0, 1, 0) and (-1, 0, 0), adding up to (0, 1, 0).
  Vec3 t = Cross(u, v) * 2.0f;
  return v + t * q.w + Cross(u, t);
}

float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat Nlerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; flipping b makes the blend take the shorter way.
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  return r.Normalized();
}

float Angle(Quat a, Quat b) {
  // The absolute value makes q and -q zero degrees apart. Rounding can push d just past 1, where
  // acos would return NaN, hence the cap.
  float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
  if (d > 1) d = 1;
  return 2.0f * std::acos(d) * kRad2Deg;
}

std::string ToString(Quat q) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w);
  return buf;
}

}  // namespace pf
