#pragma once
// The visibility pass: each enabled renderer's "visible in the last frame"
// flag, from the view volumes of the cameras that drew the frame. It needs no
// GPU and runs headless too.

#include <vector>

#include "core/math/mat4.h"
#include "core/math/vector.h"

namespace pf {

class Camera;
class Renderer;
struct RenderRegistry;

// The six planes of a view volume (a·x + b·y + c·z + d >= 0 inside), taken
// from a view-projection matrix.
struct Frustum {
  Vec4 planes[6];
  static Frustum FromViewProjection(const Mat4& viewProjection);
  // Whether an axis-aligned box (world centre and half extents) touches the volume.
  bool IntersectsBox(Vec3 center, Vec3 halfExtents) const;
};

// The renderer's bounds in world space, as an axis-aligned box enclosing its
// transformed local box.
void WorldBounds(const Renderer& r, Vec3& center, Vec3& halfExtents);

// The cameras of `registry` that draw this frame, lowest depth first (ties:
// creation order).
void CollectDrawingCameras(const RenderRegistry& registry, std::vector<Camera*>& out);

// Sets every enabled renderer's visible flag: visible when its bounds touch
// the view volume of at least one of `cameras`.
void RunVisibilityPass(const RenderRegistry& registry, const std::vector<Camera*>& cameras);

}  // namespace pf
