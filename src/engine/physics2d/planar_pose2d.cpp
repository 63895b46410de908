#include "engine/physics2d/planar_pose2d.h"

#include <cmath>

#include "core/log.h"
#include "core/object/scene_object.h"

namespace pf {
namespace {

// Box2D asserts on a pose that is not finite. Scene values are bounded at
// load, but a deep tree of large scales can still compose one: such a pose is
// held to the edge of the world (a NaN to its centre) and said once.
constexpr float kMaxWorldCoordinate = 1e6f;

float HeldCoordinate(float v, bool& held) {
  if (std::isnan(v)) {
    held = true;
    return 0;
  }
  if (std::fabs(v) <= kMaxWorldCoordinate) return v;
  held = true;
  return v < 0 ? -kMaxWorldCoordinate : kMaxWorldCoordinate;
}

}  // namespace

float PlanarAngleDeg(Quat q, Quat& tilt, bool& tilted) {
  if (std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f) {
    tilted = false;
    tilt = Quat::Identity();
    return 2.0f * std::atan2(q.z, q.w) * kRadToDeg;
  }
  Vec3 e = q.EulerAngles();
  tilted = true;
  tilt = Quat::Euler(e.x, e.y, 0);
  return e.z;
}

Quat ZRotation(float radians) { return {0, 0, std::sin(radians * 0.5f), std::cos(radians * 0.5f)}; }

b2Vec2 HeldPoint(const SceneObject& obj, Vec3 p) {
  bool held = false;
  b2Vec2 out(HeldCoordinate(p.x, held), HeldCoordinate(p.y, held));
  static const SceneObject* s_LastReported = nullptr;
  if (held && s_LastReported != &obj) {
    s_LastReported = &obj;
    ReportError("Physics2D: '" + obj.Name() +
                "' is placed beyond the world's bounds (±1000000); its body is held at the edge");
  }
  return out;
}

float HeldAngle(float radians) { return std::isfinite(radians) ? radians : 0.0f; }

b2Transform PoseOf(const SceneObject& obj) {
  const Transform& t = obj.GetTransform();
  Vec3 p = t.Position();
  Quat tilt;
  bool tilted;
  float angle = PlanarAngleDeg(t.Rotation(), tilt, tilted);
  return b2Transform(HeldPoint(obj, p), b2Rot(HeldAngle(angle * kDegToRad)));
}

Vec2 PlanarScale(const SceneObject& obj) {
  Vec3 s = obj.GetTransform().LossyScale();
  return {s.x, s.y};
}

}  // namespace pf
