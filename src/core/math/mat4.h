#pragma once
// Column-major 4x4 matrix for transforms and projections (OpenGL layout).

#include "core/math/quat.h"
#include "core/math/vector.h"

namespace pf {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 Identity() { return {}; }
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  // Left-handed perspective: camera looks along +z; clip depth -1..1.
  static Mat4 PerspectiveLH(float fovYDegrees, float aspect, float zNear, float zFar);
  static Mat4 OrthoLH(float halfHeight, float aspect, float zNear, float zFar);
  static Mat4 OrthoPixels(float width, float height);  // 0..w, 0..h, origin bottom-left

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 Inverse() const;
  Vec3 MultiplyPoint(Vec3 p) const;   // with perspective divide
  Vec3 MultiplyVector(Vec3 v) const;  // no translation
  Vec4 Multiply(Vec4 v) const;
};

Mat4 operator*(const Mat4& a, const Mat4& b);

}  // namespace pf
