// Rigidbody: the component side of a Bullet body.
#include <cmath>

#include "core/fields/type_builder.h"
#include "core/physics/physics3d.h"
#include "engine/physics3d/bt_convert.h"
#include "engine/physics3d/physics3d_system.h"

namespace pf {
namespace {

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Null unless the body is in the world, so callers need only one test for both cases.
btRigidBody* Simulated(NativeBody3D* nb) { return nb && nb->inWorld ? nb->body.get() : nullptr; }

Physics3DSystem* SystemOf(const Component& c) { return Physics3DSystem::For(c.Owner().GetWorld()); }

}  // namespace

PF_REGISTER_COMPONENT(Rigidbody, Component) {
  PF_FIELD(mass);
  PF_FIELD(drag);
  PF_FIELD(angularDrag);
  PF_FIELD(useGravity);
  PF_FIELD(isKinematic);
  PF_FIELD(centerOfMass);
  PF_FIELD(freezeRotation);
}

// The body keeps its velocity while its object is inactive, so these read
// and write the Bullet body whenever one exists.
Vec3 Rigidbody::Velocity() const { return native ? FromBt(native->body->getLinearVelocity()) : Vec3{}; }

// Also works while the body is out of the world. Kinematic bodies and non-finite values are
// ignored without notice.
void Rigidbody::SetVelocity(Vec3 v) {
  if (!native || !Finite(v) || native->kinematic) return;
  native->body->setLinearVelocity(ToBt(v));
  // Bullet does not move a sleeping body, so the new velocity would have no effect until something
  // else woke it.
  native->body->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
  return native ? FromBt(native->body->getAngularVelocity()) : Vec3{};
}

void Rigidbody::SetUseGravity(bool on) {
  // The setting is kept even when there is no Bullet body yet. The system call below is not handed
  // the value, so the field is written first.
  useGravity = on;
  if (native)
    if (auto* sys = SystemOf(*this)) sys->ApplyGravitySetting(*native);
}

void Rigidbody::SetKinematic(bool on) {
  isKinematic = on;
  if (native)
    if (auto* sys = SystemOf(*this)) sys->ApplyKinematicSetting(*native);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  btRigidBody* body = Simulated(native);
  if (!body || native->kinematic || !Finite(force)) return;  // nothing to push
  // The mass is read just below and must reflect pending collider or mass changes.
  if (auto* sys = SystemOf(*this)) sys->RebuildIfDirty(*native);
  btVector3 f = ToBt(force);
  // An inverse mass of zero means immovable; m then stays 0 instead of dividing by zero.
  float m = body->getInvMass() > 0 ? 1.0f / body->getInvMass() : 0.0f;
  // For mass 2, a push of 10 and a step of 0.02, the speed gained before damping is 0.1 with
  // Force, 0.2 with Acceleration, 5 with Impulse and 10 with VelocityChange.
  switch (mode) {
    case ForceMode::Force:
      body->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Multiplying by the mass cancels Bullet's later division by it.
      body->applyCentralForce(f * m);
      break;
    case ForceMode::Impulse:
      body->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body->setLinearVelocity(body->getLinearVelocity() + f);
      break;
  }
  body->activate(true);
}

// Only records the target; the next StepPhysics carries it out. A second call before that replaces
// the first.
void Rigidbody::MovePosition(Vec3 position) {
  if (!native || !Finite(position)) return;
  native->hasMove = true;
  native->movePosition = position;
}

void Rigidbody::MoveRotation(Quat rotation) {
  if (!native) return;
  float n =
      rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
  // A near-zero quaternion describes no rotation and cannot be normalized; the negated test also
  // catches NaN.
  if (!(n > 1e-12f) || !std::isfinite(n)) return;
  native->hasRotate = true;
  native->moveRotation = rotation.Normalized();
}

Vec3 Rigidbody::Position() const {
  if (!native) return GetTransform().Position();
  btTransform com = native->body->getCenterOfMassTransform();
  // Bullet tracks the centre of mass, so the object's origin lies at minus that offset in body
  // space. An unrotated body with offset (0,1,0) and its centre at (5,3,0) has its origin at
  // (5,2,0).
  return FromBt(com * (-native->centerOfMass));
}

Vec3 Rigidbody::WorldCenterOfMass() const {
  if (!native) return GetTransform().TransformPoint(centerOfMass);
  return FromBt(native->body->getCenterOfMassPosition());
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* body = Simulated(native);
  // Kinematic bodies and those out of the world report false, whatever Bullet's activation state
  // says.
  return body && !native->kinematic && !body->isActive();
}

int Rigidbody::ShapeRebuildCount() const { return native ? native->shapeRebuilds : 0; }

void Rigidbody::OnEnable() {
  if (auto* sys = SystemOf(*this)) sys->BodyEnabled(*this);
}

void Rigidbody::OnDisable() {
  if (auto* sys = SystemOf(*this)) sys->BodyDisabled(*this);
}

void Rigidbody::OnDestroy() {
  if (auto* sys = SystemOf(*this)) sys->BodyDestroyed(*this);
}

}  // namespace pf
