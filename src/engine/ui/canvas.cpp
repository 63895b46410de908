/*
 * Maps canvas points, counted from a corner of the canvas, to the world or to screen pixels. In
 * screen space one scale factor does it; in world space the point goes through the owner's
 * transform and then the main camera. Size gives the extent of the canvas in its own units, from
 * which the centre is taken.
 */
#include <cmath>

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/object/transform.h"
#include "core/render/camera.h"
#include "core/ui/ui.h"

namespace pf {

PF_REGISTER_COMPONENT(Canvas, Component) {
  PF_ENUM(renderMode, "ScreenSpace", "WorldSpace");
  PF_FIELD(referenceResolution);
  PF_FIELD(sortOrder);
  PF_FIELD(worldUnitsPerPixel);
}

namespace {
// A zero width or height would make the scale 0, and Size divides by it.
bool ScreenKnown() { return Screen::Width() > 0 && Screen::Height() > 0; }
}  // namespace

float Canvas::ScaleFactor() const {
  if (IsWorldSpace() || !ScreenKnown()) return 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Match width and height halfway: the geometric mean of the two ratios, so
  // a screen twice as wide as the reference and as tall scales by 2, and one
  // only twice as tall scales by √2.
  float wr = static_cast<float>(Screen::Width()) / referenceResolution.x;
  float hr = static_cast<float>(Screen::Height()) / referenceResolution.y;
  return std::sqrt(wr * hr);
}

Vec2 Canvas::Size() const {
  if (IsWorldSpace()) {
    if (auto* rt = Owner().GetComponent<RectTransform>()) return rt->sizeDelta;
    return referenceResolution;
  }
  if (!ScreenKnown()) return referenceResolution;
  // A 1000x1000 reference on a 2000x1000 screen scales by √2, so the canvas measures about
  // 1414x707 units.
  float s = ScaleFactor();
  return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

Vec3 Canvas::CanvasToWorld(Vec2 canvasPoint, float depth) const {
  // The owner's transform sits at the canvas centre: on a 200x100 canvas the point {100, 50} at
  // depth 0 lands on its position.
  Vec2 half = Size() * 0.5f;
  Vec3 local{(canvasPoint.x - half.x) * worldUnitsPerPixel, (canvasPoint.y - half.y) * worldUnitsPerPixel,
             depth * worldUnitsPerPixel};
  return Owner().GetTransform().TransformPoint(local);
}

bool Canvas::SeenFromForwardSide(Vec3 canvasCentre, Vec3 canvasForward, Vec3 cameraPosition,
                                 Vec3 cameraForward, bool orthographic) {
  // An orthographic camera looks along one direction wherever it stands, so its position plays no
  // part.
  Vec3 toViewer = orthographic ? -cameraForward : cameraPosition - canvasCentre;
  return Dot(toViewer, canvasForward) > 0;
}

bool Canvas::SeenFromForwardSide(const Camera& camera) const {
  const Transform& view = camera.GetTransform();
  return SeenFromForwardSide(CanvasToWorld(Size() * 0.5f), GetTransform().Forward(), view.Position(),
                             view.Forward(), camera.projection == Projection::Orthographic);
}

Vec2 Canvas::CanvasToScreen(Vec2 canvasPoint) const {
  if (!IsWorldSpace()) return canvasPoint * ScaleFactor();
  Camera* cam = Camera::Main();
  // RectTransform::ContainsScreenPoint takes an x of -1e8 or less as this marker; change the two
  // together.
  if (!cam) return {-1e9f, -1e9f};  // nowhere on screen
  Vec3 s = cam->WorldToScreenPoint(CanvasToWorld(canvasPoint));
  if (s.z <= 0) return {-1e9f, -1e9f};  // behind the camera
  return {s.x, s.y};
}

}  // namespace pf
