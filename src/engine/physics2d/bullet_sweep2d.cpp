// The sweep of `bullet` bodies: after each step a fast body's path is cast
// against the solid static and kinematic colliders, and a body that ended
// behind a surface it crossed is put back in front of it.
#include <algorithm>

#include "core/object/scene_object.h"
#include "core/project.h"
#include "engine/physics2d/physics2d_system.h"
#include "engine/physics2d/shapes2d.h"

namespace pf {

void Physics2DSystem::UpdateSweepRadius(NativeBody2D& nb) {
  float r = 0;
  for (b2Fixture* f = nb.body->GetFixtureList(); f; f = f->GetNext())
    if (!f->IsSensor()) r = r == 0 ? FixtureExtent(*f) : std::min(r, FixtureExtent(*f));
  nb.sweepRadius = r;
}

void Physics2DSystem::SweepBullet(NativeBody2D& nb) {
  b2Body& body = *nb.body;
  b2Vec2 c0 = nb.prevCenter;
  b2Vec2 c1 = body.GetWorldCenter();
  b2Vec2 d = c1 - c0;
  float len = d.Length();
  float r = nb.sweepRadius;
  // To end up behind a wall the centre must pass the wall's middle, which
  // takes a move longer than the body's own extent plus half the wall: a
  // shorter move (with half the body's extent to spare) cannot have
  // tunnelled through the thinnest solid collider there is.
  if (r <= 0 || len < 0.5f * r + m_Solids.ThinnestHalfExtent()) return;
  b2Vec2 dir = (1.0f / len) * d;
  const int layer = nb.object->Layer();
  const b2Body* self = nb.body;
  SolidIndex2D::Hit sweep = m_Solids.RayCast(c0, c1 + r * dir, [&](b2Fixture* f) {
    if (f->GetBody() == self) return false;
    NativeShape2D* s = ShapeOf(f);
    return !s || Project().LayersCollide(layer, s->object->Layer());
  });
  if (!sweep.fixture) return;
  // Only a path that ended behind the surface is a tunnel; an overlap in
  // front of it is the solver's to resolve.
  if (b2Dot(c1 - sweep.point, sweep.normal) >= 0) return;
  b2Vec2 center = sweep.point + (r + b2_linearSlop) * sweep.normal;
  b2Vec2 v = body.GetLinearVelocity();
  float vn = b2Dot(v, sweep.normal);
  if (vn < 0) {
    float bounce = sweep.fixture->GetRestitution();
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
      bounce = std::max(bounce, f->GetRestitution());
    v -= (1.0f + bounce) * vn * sweep.normal;
  }
  body.SetTransform(center - (c1 - body.GetPosition()), body.GetAngle());
  body.SetLinearVelocity(v);
}

}  // namespace pf
