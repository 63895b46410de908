// Colliders without a body of their own: each has a static holder body that
// follows its transform, and one moved on consecutive steps becomes a
// kinematic body that the step moves, carrying and pushing what it meets.
#include <cmath>

#include "core/object/scene_object.h"
#include "core/project.h"
#include "engine/physics2d/physics2d_system.h"
#include "engine/physics2d/planar_pose2d.h"

namespace pf {
namespace {

class WakeCallback final : public b2QueryCallback {
 public:
  explicit WakeCallback(std::vector<NativeBody2D*>& resting) : m_Resting(resting) {}
  bool ReportFixture(b2Fixture* fixture) override {
    b2Body* body = fixture->GetBody();
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
    auto* nb = reinterpret_cast<NativeBody2D*>(body->GetUserData().pointer);
    if (nb && nb->resting && !fixture->IsSensor()) m_Resting.push_back(nb);
    return true;
  }

 private:
  std::vector<NativeBody2D*>& m_Resting;
};

// Consecutive steps a static collider must be moved by hand before its
// holder becomes a kinematic body.
constexpr int kMovesBeforeKinematic = 2;

bool SamePose(const b2Transform& a, const b2Transform& b) {
  return a.p.x == b.p.x && a.p.y == b.p.y && a.q.s == b.q.s && a.q.c == b.q.c;
}

float WrapAngle(float radians) {
  constexpr float kPi = 3.14159265358979f;
  while (radians > kPi) radians -= 2 * kPi;
  while (radians < -kPi) radians += 2 * kPi;
  return radians;
}

bool HasSolidFixture(const NativeShape2D& ns) {
  for (const b2Fixture* f : ns.fixtures)
    if (!f->IsSensor()) return true;
  return false;
}

}  // namespace

void Physics2DSystem::PlaceStaticHolder(NativeShape2D& ns) {
  Vec2 scale = PlanarScale(*ns.object);
  if (scale.x != ns.seenScale.x || scale.y != ns.seenScale.y) {
    DetachShape(ns);
    AttachShape(ns);
    return;
  }
  b2Transform pose = PoseOf(*ns.object);
  ns.seenVersion = ns.object->GetTransform().Version();
  b2Body& holder = *ns.ownBody;
  if (holder.GetType() == b2_kinematicBody) {
    DriveKinematicHolder(ns, pose);
    return;
  }
  // A parent written with the pose it already had (a resting 3D body)
  // changes the version, not the place.
  if (SamePose(holder.GetTransform(), pose)) return;
  holder.SetTransform(pose.p, pose.q.GetAngle());
  m_Solids.MarkDirty();
  WakeBodiesAround(ns);
  ns.consecutiveMoves = ns.lastMovedSync + 1 == m_SyncSerial ? ns.consecutiveMoves + 1 : 1;
  ns.lastMovedSync = m_SyncSerial;
  // Solid colliders that keep moving (a shelf on a moving prop, a cup's
  // container riding the cup) become kinematic: the step moves them and
  // pushes what they carry. Triggers stay static: a change of body type
  // would end and begin their overlaps again.
  if (ns.consecutiveMoves >= kMovesBeforeKinematic && HasSolidFixture(ns)) {
    holder.SetType(b2_kinematicBody);
    m_Solids.MarkDirty();
  }
}

void Physics2DSystem::DriveKinematicHolder(NativeShape2D& ns, const b2Transform& target) {
  // Velocities that bring the holder to the target by the end of the coming
  // step.
  b2Body& holder = *ns.ownBody;
  float step = Project().physicsStep > 0 ? Project().physicsStep : m_LastStep;
  b2Vec2 v = (1.0f / step) * (target.p - holder.GetPosition());
  float w = WrapAngle(target.q.GetAngle() - holder.GetAngle()) / step;
  holder.SetLinearVelocity(v);
  holder.SetAngularVelocity(w);
  holder.SetAwake(true);
  ns.driven = true;
}

void Physics2DSystem::StopKinematicHolder(NativeShape2D& ns) {
  b2Body& holder = *ns.ownBody;
  holder.SetLinearVelocity(b2Vec2_zero);
  holder.SetAngularVelocity(0);
  // Integration leaves it a rounding error away from where its object is.
  b2Transform pose = PoseOf(*ns.object);
  if (!SamePose(holder.GetTransform(), pose)) holder.SetTransform(pose.p, pose.q.GetAngle());
  ns.driven = false;
}

void Physics2DSystem::WakeBodiesAround(const NativeShape2D& ns) {
  // A static collider moved onto sleeping bodies must wake them, or Box2D
  // would not look at those contacts; resting bodies around it wake too.
  // (Sensors wake nothing that rests: an area placed over a pile leaves it.)
  m_ToWake.clear();
  WakeCallback wake(m_ToWake);
  for (b2Fixture* f : ns.fixtures) {
    const b2Body* host = f->GetBody();
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, host->GetTransform(), 0);
    m_World->QueryAABB(&wake, box);
  }
  if (HasSolidFixture(ns))
    for (NativeBody2D* nb : m_ToWake) WakeBody(*nb);
  m_ToWake.clear();
}

}  // namespace pf
