// ConfigurableJoint: holds its body to the connected body at the joint's
// object and drives the body's rotation toward the target rotation with a
// damped spring.
#include <cmath>

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/physics/physics3d.h"
#include "engine/physics3d/bt_convert.h"
#include "engine/physics3d/physics3d_system.h"

namespace pf {

PF_REGISTER_COMPONENT(ConfigurableJoint, Component) {
  PF_FIELD(connectedBody);
  PF_FIELD(axis);
  PF_FIELD(secondaryAxis);
  PF_FIELD(targetRotation);
  PF_FIELD(configuredInWorldSpace);
  PF_FIELD(spring);
  PF_FIELD(damper);
}

void ConfigurableJoint::OnEnable() {
  if (auto* sys = Physics3DSystem::For(Owner().GetWorld())) sys->JointEnabled(*this);
}

void ConfigurableJoint::OnDisable() {
  if (auto* sys = Physics3DSystem::For(Owner().GetWorld())) sys->JointDisabled(*this);
}

namespace {

btQuaternion RotationOf(const NativeBody3D& nb) { return nb.body->getCenterOfMassTransform().getRotation(); }

// The joint's own frame: right along the primary axis, forward across both.
Quat JointFrame(const ConfigurableJoint& j) {
  Vec3 right = j.axis.SqrLength() > 0 ? j.axis.Normalized() : Vec3{1, 0, 0};
  Vec3 forward = Cross(right, j.secondaryAxis);
  if (forward.SqrLength() < 1e-12f) return Quat::Identity();
  forward = forward.Normalized();
  Vec3 up = Cross(forward, right).Normalized();
  return Quat::LookRotation(forward, up);
}

}  // namespace

void Physics3DSystem::JointEnabled(ConfigurableJoint& j) {
  if (!m_World || j.native) return;
  Rigidbody* rb = j.Owner().GetComponent<Rigidbody>();
  if (!rb || !rb->Enabled()) {
    ReportError("ConfigurableJoint on " + j.Owner().Name() +
                ": no Rigidbody on its object; the joint does nothing");
    return;
  }
  BodyEnabled(*rb);
  if (!rb->native) return;
  auto* nj = new NativeJoint3D;
  nj->component = &j;
  nj->body = rb->native;
  nj->listIndex = static_cast<int>(m_Joints.size());
  m_Joints.push_back(nj);
  j.native = nj;
  NativeBody3D* other = j.connectedBody.Get() ? j.connectedBody.Get()->native : nullptr;
  btQuaternion start = RotationOf(*nj->body);
  if (other) start = RotationOf(*other).inverse() * start;
  nj->startRelative = FromBt(start.normalized());
  if (other && other != nj->body && other->inWorld && nj->body->inWorld) {
    btVector3 pivotWorld = ToBt(j.Owner().GetTransform().Position());
    btVector3 inA = nj->body->body->getCenterOfMassTransform().inverse() * pivotWorld;
    btVector3 inB = other->body->getCenterOfMassTransform().inverse() * pivotWorld;
    nj->anchor = std::make_unique<btPoint2PointConstraint>(*nj->body->body, *other->body, inA, inB);
    m_World->addConstraint(nj->anchor.get(), true);
  }
}

void Physics3DSystem::JointDisabled(ConfigurableJoint& j) {
  NativeJoint3D* nj = j.native;
  if (!nj) return;
  if (nj->anchor && m_World) m_World->removeConstraint(nj->anchor.get());
  SwapRemove3D(nj);
  j.native = nullptr;
  delete nj;
}

void Physics3DSystem::SwapRemove3D(NativeJoint3D* nj) {
  int i = nj->listIndex;
  if (i < 0) return;
  m_Joints[i] = m_Joints.back();
  m_Joints[i]->listIndex = i;
  m_Joints.pop_back();
  nj->listIndex = -1;
}

void Physics3DSystem::RemoveAnchorsOf(const NativeBody3D& nb) {
  // An anchor must not outlive either of its bodies' time in the world.
  for (NativeJoint3D* nj : m_Joints) {
    if (!nj->anchor) continue;
    if (&nj->anchor->getRigidBodyA() == nb.body.get() || &nj->anchor->getRigidBodyB() == nb.body.get()) {
      m_World->removeConstraint(nj->anchor.get());
      nj->anchor.reset();
    }
  }
}

void Physics3DSystem::DriveJoints() {
  for (NativeJoint3D* nj : m_Joints) {
    const ConfigurableJoint& j = *nj->component;
    NativeBody3D& nb = *nj->body;
    if (!nb.inWorld || nb.kinematic || !j.IsActiveAndEnabled()) continue;
    NativeBody3D* other = j.connectedBody.Get() ? j.connectedBody.Get()->native : nullptr;
    if (other && !other->inWorld) other = nullptr;
    btQuaternion base = other ? RotationOf(*other) : btQuaternion::getIdentity();
    Quat frame = JointFrame(j);
    Quat target = j.targetRotation.Normalized();
    // The target is the joint frame's rotation away from its rest pose,
    // inverted, as ragdoll drivers write it.
    btQuaternion desired = ToBt(nj->startRelative * frame * target.Inverse() * frame.Inverse());
    btQuaternion relative = base.inverse() * RotationOf(nb);
    btQuaternion error = (desired * relative.inverse()).normalized();
    if (error.w() < 0) error = -error;  // the shorter way round
    btScalar angle = error.getAngle();
    btVector3 axis =
        angle > 1e-6f ? btVector3(error.x(), error.y(), error.z()).normalized() : btVector3(0, 0, 0);
    btVector3 worldAxis = quatRotate(base, axis);
    btVector3 omega = nb.body->getAngularVelocity();
    if (other) omega -= other->body->getAngularVelocity();
    // Spring and damper act on angular acceleration, so that light limbs and
    // heavy bodies follow alike.
    btVector3 accel = worldAxis * (j.spring * angle) - omega * j.damper;
    btVector3 torque = nb.body->getInvInertiaTensorWorld().inverse() * accel;
    if (!std::isfinite(torque.length2())) continue;
    nb.body->applyTorque(torque);
    if (angle > 1e-4f) nb.body->activate(true);
  }
}

}  // namespace pf
