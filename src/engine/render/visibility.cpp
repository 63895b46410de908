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
  const Mat4& m = r.GetTransform().LocalToWorld();
  center = m.MultiplyPoint(lc);
  halfExtents = {std::fabs(m.at(0, 0)) * lh.x + std::fabs(m.at(0, 1)) * lh.y + std::fabs(m.at(0, 2)) * lh.z,
                 std::fabs(m.at(1, 0)) * lh.x + std::fabs(m.at(1, 1)) * lh.y + std::fabs(m.at(1, 2)) * lh.z,
                 std::fabs(m.at(2, 0)) * lh.x + std::fabs(m.at(2, 1)) * lh.y + std::fabs(m.at(2, 2)) * lh.z};
}

void CollectDrawingCameras(std::vector<Camera*>& out) {
  out.clear();
  for (Camera* c : RenderRegistry::Get().cameras)
    if (c->IsActiveAndEnabled()) out.push_back(c);
  std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->CreationSerial() < b->CreationSerial();
  });
}

void RunVisibilityPass(const std::vector<Camera*>& cameras) {
  // Up to a handful of cameras: keep their volumes on the stack.
  constexpr size_t kMaxCameras = 8;
  Frustum frustums[kMaxCameras];
  size_t count = std::min(cameras.size(), kMaxCameras);
  for (size_t i = 0; i < count; ++i)
    frustums[i] = Frustum::FromViewProjection(cameras[i]->ProjectionMatrix() * cameras[i]->ViewMatrix());

  for (Renderer* r : RenderRegistry::Get().renderers) {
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
