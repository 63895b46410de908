/*
 * Builds, combines, applies and inverts 4x4 matrices that act on column vectors. TRS makes object
 * transforms, while the three projection builders map a view volume to -1..1 on x and y. Points
 * and directions both go through Multiply and differ in the w they pass in. A default Mat4 is the
 * identity, so a builder need only write the elements that differ from it, unless it clears the
 * matrix first.
 */
#include "core/math/mat4.h"

#include <cmath>

#include "core/math/mathf.h"

namespace pf {

// Each element is a row of a times a column of b, so a * b applies b first and then a. Swapping
// the operands changes the result.
Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

// Scales first, then rotates, then translates. The first three columns are the scaled axes after
// rotation and the last is the translation: with t (5, 0, 0), no rotation and scale 2, the point
// (1, 0, 0) lands on (7, 0, 0).
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
  Vec3 x = q * Vec3{s.x, 0, 0};
  Vec3 y = q * Vec3{0, s.y, 0};
  Vec3 z = q * Vec3{0, 0, s.z};
  Mat4 r;
  r.m[0] = x.x;
  r.m[1] = x.y;
  r.m[2] = x.z;
  r.m[3] = 0;
  r.m[4] = y.x;
  r.m[5] = y.y;
  r.m[6] = y.z;
  r.m[7] = 0;
  r.m[8] = z.x;
  r.m[9] = z.y;
  r.m[10] = z.z;
  r.m[11] = 0;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  r.m[15] = 1;
  return r;
}

// Needs a non-zero aspect and n different from f, as both are divided by.
Mat4 Mat4::PerspectiveLH(float fovY, float aspect, float n, float f) {
  float ty = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
  Mat4 r;
  // Clears the default identity; a 1 left at (3, 3) would be added to w and spoil the divide.
  for (float& v : r.m) v = 0;
  r.at(0, 0) = ty / aspect;
  r.at(1, 1) = ty;
  // With n 1 and f 3 these two are 2 and -3. Depth 1 gives -1 / 1 = -1 and depth 3 gives 3 / 3 =
  // 1.
  r.at(2, 2) = (f + n) / (f - n);
  r.at(2, 3) = -2.0f * f * n / (f - n);
  // Copies view z into w, so the later divide by w shrinks distant things.
  r.at(3, 2) = 1.0f;
  return r;
}

// The last row stays that of the identity, so w remains 1 and size does not depend on depth. With
// n 1 and f 3, z becomes z - 2, which takes 1 to -1 and 3 to 1.
Mat4 Mat4::OrthoLH(float halfHeight, float aspect, float n, float f) {
  Mat4 r;
  r.at(0, 0) = 1.0f / (halfHeight * aspect);
  r.at(1, 1) = 1.0f / halfHeight;
  r.at(2, 2) = 2.0f / (f - n);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

Mat4 Mat4::OrthoPixels(float w, float h) {
  Mat4 r;
  // Scaling by 2 / w and then shifting by -1 takes x 0 to -1 and x w to 1; y works the same way.
  r.at(0, 0) = 2.0f / w;
  r.at(1, 1) = 2.0f / h;
  r.at(2, 2) = -1.0f;
  r.at(0, 3) = -1.0f;
  r.at(1, 3) = -1.0f;
  return r;
}

Vec4 Mat4::Multiply(Vec4 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
          at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  Vec4 r = Multiply({p.x, p.y, p.z, 1});
  // A w near zero is replaced by a tiny positive number, so the divide yields very large
  // coordinates instead of dividing by zero.
  float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
  return {r.x / w, r.y / w, r.z / w};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
  // With w 0 the translation column contributes nothing.
  Vec4 r = Multiply({v.x, v.y, v.z, 0});
  return {r.x, r.y, r.z};
}

Mat4 Mat4::Inverse() const {
  // Cofactor expansion (column-major, as in the classic GLU implementation).
  const float* a = m;
  // Holds the transposed cofactors, which only need dividing by the determinant to become the
  // inverse.
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Reuses the cofactors just computed: the first column of the matrix times the first row of inv.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A matrix that cannot be inverted, such as one with a zero scale on an axis, returns the
  // identity, so callers get no sign of failure.
  if (std::fabs(det) < 1e-20f) return r;
  float id = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * id;
  return r;
}

}  // namespace pf
