// Cameras, the screen size and the directional light.
#include "core/render/camera.h"

#include <algorithm>
#include <cmath>

#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "core/render/capture.h"
#include "engine/render/render_registry.h"

namespace pf {

namespace {
// Gives cameras their matrices, maps points between screen and world, and picks the main camera
// and light. The pixel size comes from the target texture or else the screen; it sets the aspect
// ratio, which shapes the projection. Screen-to-world calls go back through the inverse projection
// and the camera's pose, while WorldToScreenPoint goes forward through view and projection.
// Cameras and lights join their world's RenderRegistry when enabled and leave it when disabled,
// and both Main look-ups search that registry.
int g_ScreenWidth = 540;
int g_ScreenHeight = 960;

// The camera's pose without scale: cameras see with their object's position
// and rotation only.
Mat4 CameraToWorld(const Camera& c) {
  const Transform& t = c.GetTransform();
  return Mat4::TRS(t.Position(), t.Rotation(), Vec3::One());
}
}  // namespace

int Screen::Width() { return g_ScreenWidth; }
int Screen::Height() { return g_ScreenHeight; }
void Screen::SetSize(int width, int height) {
  // At least one pixel each way, so Aspect never divides by zero.
  g_ScreenWidth = std::max(1, width);
  g_ScreenHeight = std::max(1, height);
}

PF_REGISTER_COMPONENT(Camera, Component) {
  PF_ENUM(projection, "Perspective", "Orthographic");
  PF_FIELD(fieldOfView);
  PF_FIELD(orthographicSize);
  PF_FIELD(nearClip);
  PF_FIELD(farClip);
  PF_FIELD(clearColor);
  PF_FIELD(clearDepthOnly);
  PF_FIELD(depth);
}

namespace {
// Main() has no world at hand: it answers for the world in play.
const RenderRegistry* CurrentRegistry() {
  const World* world = World::Current();
  return world ? RenderRegistry::Find(*world) : nullptr;
}
}  // namespace

// One pass keeps two candidates, the earliest-created active camera and the earliest-created
// tagged one, and the tagged one wins. With an untagged camera of serial 3 and tagged ones of 9
// and 7, the result is 7.
Camera* Camera::Main() {
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  const RenderRegistry* registry = CurrentRegistry();
  if (!registry) return nullptr;
  for (Camera* c : registry->cameras) {
    if (!c->IsActiveAndEnabled()) continue;
    if (!first || detail::Lifecycle::CreationSerial(*c) < detail::Lifecycle::CreationSerial(*first))
      first = c;
    if (c->Owner().CompareTag("MainCamera") &&
        (!tagged || detail::Lifecycle::CreationSerial(*c) < detail::Lifecycle::CreationSerial(*tagged)))
      tagged = c;
  }
  return tagged ? tagged : first;
}

int Camera::PixelWidth() const { return targetTexture ? std::max(1, targetTexture->width) : Screen::Width(); }
int Camera::PixelHeight() const {
  return targetTexture ? std::max(1, targetTexture->height) : Screen::Height();
}

float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Mat4 Camera::ViewMatrix() const {
  // The inverse of a rotation-and-translation: transpose the rotation and
  // rotate the negated position.
  const Transform& t = GetTransform();
  Quat inv = t.Rotation().Inverse();
  // An unrotated camera at (0,0,-10) gets the translation (0,0,10), so the world origin lands at
  // view z 10, in front of it.
  return Mat4::TRS(inv * (-t.Position()), inv, Vec3::One());
}

Mat4 Camera::ProjectionMatrix() const {
  float n = nearClip;
  // Keeps the depth range from being empty or reversed: near 5 and far 2 give a far plane of
  // 5.001.
  float f = std::max(farClip, nearClip + 1e-3f);
  if (projection == Projection::Orthographic) return Mat4::OrthoLH(orthographicSize, Aspect(), n, f);
  // Perspective divides by depth and needs a near plane above zero; the orthographic case takes
  // nearClip as it is.
  return Mat4::PerspectiveLH(fieldOfView, Aspect(), std::max(n, 1e-4f), f);
}

namespace {
// Points of the near and far planes under a screen position, in camera space.
void ViewSpaceSegment(const Camera& c, Vec3 screen, Vec3& nearPoint, Vec3& farPoint) {
  // Maps 0..width to -1..1: at width 540, x 270 gives 0 and x 540 gives 1.
  float nx = 2.0f * screen.x / static_cast<float>(c.PixelWidth()) - 1.0f;
  float ny = 2.0f * screen.y / static_cast<float>(c.PixelHeight()) - 1.0f;
  Mat4 invProj = c.ProjectionMatrix().Inverse();
  nearPoint = invProj.MultiplyPoint({nx, ny, -1});
  farPoint = invProj.MultiplyPoint({nx, ny, 1});
}
}  // namespace

Ray Camera::ScreenPointToRay(Vec3 screen) const {
  Vec3 n, f;
  ViewSpaceSegment(*this, screen, n, f);
  Mat4 toWorld = CameraToWorld(*this);
  Ray ray;
  // The ray starts on the near plane, not at the camera's position. Taking the direction from two
  // points serves both projections, whether the rays fan out or run parallel.
  ray.origin = toWorld.MultiplyPoint(n);
  ray.direction = (toWorld.MultiplyPoint(f) - ray.origin).Normalized();
  return ray;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec3 n, f;
  ViewSpaceSegment(*this, screen, n, f);
  // Along the segment, camera-space z grows linearly: pick the point at the
  // requested distance from the camera plane.
  float span = f.z - n.z;
  // With planes at 1 and 101, a screen.z of 11 gives t = 0.1. t is not clamped, so distances
  // outside the planes extrapolate along the same line.
  float t = std::fabs(span) > 1e-12f ? (screen.z - n.z) / span : 0.0f;
  Vec3 view = n + (f - n) * t;
  return CameraToWorld(*this).MultiplyPoint(view);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 view = ViewMatrix().MultiplyPoint(world);
  Vec4 clip = ProjectionMatrix().Multiply({view.x, view.y, view.z, 1});
  float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  float nx = clip.x / w, ny = clip.y / w;
  // z is the camera-space depth that ScreenToWorldPoint expects; it is negative for points behind
  // the camera.
  return {(nx + 1.0f) * 0.5f * static_cast<float>(PixelWidth()),
          (ny + 1.0f) * 0.5f * static_cast<float>(PixelHeight()), view.z};
}

void Camera::OnEnable() { RenderRegistry::Of(Owner().GetWorld()).Add(*this); }
void Camera::OnDisable() {
  // Find may return null, and then there is nothing to leave.
  if (RenderRegistry* registry = RenderRegistry::Find(Owner().GetWorld())) registry->Remove(*this);
}

PF_REGISTER_COMPONENT(Light, Component) {
  PF_FIELD(color);
  PF_FIELD(intensity);
  PF_FIELD(ambient);
}

Vec3 Light::Direction() const { return GetTransform().Forward(); }

Light* Light::Main() {
  const RenderRegistry* registry = CurrentRegistry();
  if (!registry) return nullptr;
  // Takes the first active light in registry order; unlike Camera::Main, it compares no creation
  // serials.
  for (Light* l : registry->lights)
    if (l->IsActiveAndEnabled()) return l;
  return nullptr;
}

void Light::OnEnable() { RenderRegistry::Of(Owner().GetWorld()).Add(*this); }
void Light::OnDisable() {
  if (RenderRegistry* registry = RenderRegistry::Find(Owner().GetWorld())) registry->Remove(*this);
}

}  // namespace pf
