#include "engine/render/visibility.h"

#include <algorithm>
#include <cmath>

#include "core/object/scene_object.h"
#include "core/render/camera.h"
#include "core/render/renderer.h"
#include "engine/render/render_registry.h"

namespace pf {

Frustum Frustum::FromViewProjection(const Mat4& m) {
  // Rows of the matrix combined (Gribb and Hartmann): clip-space -w <= x, y, z <= w.
  auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto add = [](Vec4 a, Vec4 b) { return Vec4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; };
  auto sub = [](Vec4 a, Vec4 b) { return Vec4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; };
  Frustum f;
  f.planes[0] = add(r3, r0);
  f.planes[1] = sub(r3, r0);
  f.planes[2] = add(r3, r1);
  f.planes[3] = sub(r3, r1);
  f.planes[4] = add(r3, r2);
  f.planes[5] = sub(r3, r2);
  return f;
}

bool Frustum::IntersectsBox(Vec3 c, Vec3 h) const {
  for (const Vec4& p : planes) {
    float distance = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
    float reach = std::fabs(p.x) * h.x + std::fabs(p.y) * h.y + std::fabs(p.z) * h.z;
    if (distance + reach < 0) return false;
  }
  return true;
}

void WorldBounds(const Renderer& r, Vec3& center, Vec3& halfExtents) {
  Vec3 lc, lh;
  r.LocalBounds(lc, lh);
  // Most renderers (walls, shelves, the backdrop, resting cups) do not move
  // from one frame to the next: their bounds are kept until the transform or
  // the local bounds change.
  Renderer::WorldBoundsCache& cache = r.BoundsCache();
  const Transform& t = r.GetTransform();
  if (cache.valid && cache.transformVersion == t.Version() && cache.localCenter == lc &&
      cache.localHalf == lh) {
    center = cache.center;
    halfExtents = cache.half;
    return;
  }
  // From the world position, rotation and scale (what the world matrix is
  // made of) without building the matrix: moving pearls are asked for
  // nothing else.
  Vec3 p = t.Position(), sc = t.LossyScale();
  Quat q = t.Rotation();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  const float rot[3][3] = {{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
                           {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
                           {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}};
  const float scaled[3] = {sc.x * lc.x, sc.y * lc.y, sc.z * lc.z};
  const float reach[3] = {std::fabs(sc.x) * lh.x, std::fabs(sc.y) * lh.y, std::fabs(sc.z) * lh.z};
  float out[3], ext[3];
  for (int i = 0; i < 3; ++i) {
    out[i] = rot[i][0] * scaled[0] + rot[i][1] * scaled[1] + rot[i][2] * scaled[2];
    ext[i] =
        std::fabs(rot[i][0]) * reach[0] + std::fabs(rot[i][1]) * reach[1] + std::fabs(rot[i][2]) * reach[2];
  }
  center = {p.x + out[0], p.y + out[1], p.z + out[2]};
  halfExtents = {ext[0], ext[1], ext[2]};
  cache = {true, t.Version(), lc, lh, center, halfExtents};
}

void CollectDrawingCameras(const RenderRegistry& registry, std::vector<Camera*>& out) {
  out.clear();
  for (Camera* c : registry.cameras)
    if (c->IsActiveAndEnabled()) out.push_back(c);
  std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return detail::Lifecycle::CreationSerial(*a) < detail::Lifecycle::CreationSerial(*b);
  });
}

void RunVisibilityPass(const RenderRegistry& registry, const std::vector<Camera*>& cameras) {
  // Up to a handful of cameras: keep their volumes on the stack.
  constexpr size_t kMaxCameras = 8;
  Frustum frustums[kMaxCameras];
  size_t count = std::min(cameras.size(), kMaxCameras);
  for (size_t i = 0; i < count; ++i)
    frustums[i] = Frustum::FromViewProjection(cameras[i]->ProjectionMatrix() * cameras[i]->ViewMatrix());

  for (Renderer* r : registry.renderers) {
    bool visible = false;
    if (count > 0 && r->Owner().ActiveInHierarchy()) {
      Vec3 c, h;
      WorldBounds(*r, c, h);
      for (size_t i = 0; i < count && !visible; ++i) visible = frustums[i].IntersectsBox(c, h);
    }
    r->SetVisible(visible);
  }
}

}  // namespace pf
