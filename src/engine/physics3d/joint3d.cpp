// ConfigurableJoint: holds its body to the connected body at the joint's
// object, keeps its angles within the limits (a Bullet six-degree
// constraint), and drives the body's rotation toward the target rotation
// with a damped spring.
#include <algorithm>
#include <cmath>

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/math/mathf.h"
#include "core/physics/physics3d.h"
#include "engine/physics/native_records.h"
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
  PF_ENUM(angularXMotion, "Free", "Limited", "Locked");
  PF_ENUM(angularYMotion, "Free", "Limited", "Locked");
  PF_ENUM(angularZMotion, "Free", "Limited", "Locked");
  PF_FIELD(lowAngularXLimit);
  PF_FIELD(highAngularXLimit);
  PF_FIELD(angularYLimit);
  PF_FIELD(angularZLimit);
}

void ConfigurableJoint::OnEnable() {
  if (auto* sys = Physics3DSystem::For(Owner().GetWorld())) sys->JointEnabled(*this);
}

void ConfigurableJoint::OnDisable() {
  if (auto* sys = Physics3DSystem::For(Owner().GetWorld())) sys->JointDisabled(*this);
}

namespace {

// A chain of limbs is solved link by link: more passes than the world's
// default keep a flung chain on its pivots.
constexpr int kJointSolverIterations = 30;

btQuaternion RotationOf(const NativeBody3D& nb) { return nb.body->getCenterOfMassTransform().getRotation(); }

// The body's object pose (its Bullet transform sits at the centre of mass).
btTransform ObjectTransform(const NativeBody3D& nb) {
  return nb.body->getCenterOfMassTransform() *
         btTransform(btQuaternion::getIdentity(), nb.centerOfMass).inverse();
}

// A frame given in the body's object space, in its centre-of-mass space.
btTransform InComFrame(const NativeBody3D& nb, const btTransform& inObject) {
  return btTransform(btQuaternion::getIdentity(), -nb.centerOfMass) * inObject;
}

// The frames the anchor holds together, in Bullet's terms.
void FramesFor(const NativeJoint3D& nj, const NativeBody3D* other, btTransform& a, btTransform& b) {
  a = other ? InComFrame(*other, nj.frameInConnected) : nj.frameInConnected;
  b = InComFrame(*nj.body, nj.frameInBody);
}

// The frame of two axes: right along the primary axis, forward across both.
Quat FrameOf(Vec3 primary, Vec3 secondary) {
  Vec3 right = primary.SqrLength() > 0 ? primary.Normalized() : Vec3{1, 0, 0};
  Vec3 forward = Cross(right, secondary);
  if (forward.SqrLength() < 1e-12f) return Quat::Identity();
  forward = forward.Normalized();
  Vec3 up = Cross(forward, right).Normalized();
  return Quat::LookRotation(forward, up);
}

bool HasAngularRule(const ConfigurableJoint& j) {
  return j.angularXMotion != JointMotion::Free || j.angularYMotion != JointMotion::Free ||
         j.angularZMotion != JointMotion::Free;
}

// Limits in radians for one angular axis of the constraint: lo > hi frees
// it. Bullet measures the connected frame's turn from the body's, the
// inverse of the body's turn that the limits speak of: hence "reversed".
void AngularLimit(btGeneric6DofSpring2Constraint& c, int axis, JointMotion motion, float lowDeg,
                  float highDeg) {
  switch (motion) {
    case JointMotion::Free:
      c.setLimit(3 + axis, 1, -1);
      break;
    case JointMotion::Locked:
      c.setLimit(3 + axis, 0, 0);
      break;
    case JointMotion::Limited:
      c.setLimitReversed(3 + axis, lowDeg * kDeg2Rad, highDeg * kDeg2Rad);
      break;
  }
  // Limits stop firmly: a ragdoll limb flung about must not sink past them.
  c.setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, 3 + axis);
}

// The limits as they can be kept: x within ±180° with low ≤ high, y within
// ±89° (the middle angle of the x-y-z order), z within ±180°.
struct Limits {
  float xLow, xHigh, y, z;
};

Limits Sanitised(const ConfigurableJoint& j, std::string* problem) {
  Limits l{j.lowAngularXLimit, j.highAngularXLimit, std::fabs(j.angularYLimit), std::fabs(j.angularZLimit)};
  auto finite = [](float& v, float fallback) {
    if (!std::isfinite(v)) v = fallback;
  };
  finite(l.xLow, -45);
  finite(l.xHigh, 45);
  finite(l.y, 45);
  finite(l.z, 45);
  if (l.xLow > l.xHigh) {
    std::swap(l.xLow, l.xHigh);
    *problem = "lowAngularXLimit is above highAngularXLimit; they are swapped";
  }
  l.xLow = std::max(l.xLow, -180.0f);
  l.xHigh = std::min(l.xHigh, 180.0f);
  if (l.y > 89) {
    l.y = 89;
    *problem = "angularYLimit above 89 degrees is kept at 89";
  }
  l.z = std::min(l.z, 180.0f);
  return l;
}

}  // namespace

Quat ConfigurableJoint::LocalFrame() const {
  if (native) return native->frame;
  if (!configuredInWorldSpace) return FrameOf(axis, secondaryAxis);
  return (GetTransform().Rotation().Inverse() * FrameOf(axis, secondaryAxis)).Normalized();
}

void Physics3DSystem::JointEnabled(ConfigurableJoint& j) {
  if (!m_World || NativeOf(j)) return;
  Rigidbody* rb = j.Owner().GetComponent<Rigidbody>();
  if (!rb || !rb->Enabled()) {
    ReportError("ConfigurableJoint on " + j.Owner().Name() +
                ": no Rigidbody on its object; the joint does nothing");
    return;
  }
  BodyEnabled(*rb);
  if (!NativeOf(*rb)) return;
  NativeJoint3D* nj = &m_Joints.Make();
  nj->component = &j;
  nj->body = NativeOf(*rb);
  NativeOf(j) = nj;
  NativeBody3D* other = j.connectedBody.Get() ? NativeOf(*j.connectedBody.Get()) : nullptr;
  if (other == nj->body) other = nullptr;
  btQuaternion start = RotationOf(*nj->body);
  if (other) start = RotationOf(*other).inverse() * start;
  nj->startRelative = FromBt(start.normalized());
  // Axes given in world space are the body's own axes as it stands now.
  Quat objectRotation = j.Owner().GetTransform().Rotation();
  Quat frame = FrameOf(j.axis, j.secondaryAxis);
  nj->frame = j.configuredInWorldSpace ? (objectRotation.Inverse() * frame).Normalized() : frame;
  // The joint frame at the pivot, in the world and in each body's object frame.
  btTransform world(ToBt((objectRotation * nj->frame).Normalized()),
                    ToBt(j.Owner().GetTransform().Position()));
  nj->frameInBody = ObjectTransform(*nj->body).inverse() * world;
  nj->toWorld = other == nullptr;
  nj->frameInConnected = other ? ObjectTransform(*other).inverse() * world : world;
  nj->wantsAnchor = other != nullptr || HasAngularRule(j);
  std::string problem;
  Sanitised(j, &problem);
  if (!problem.empty()) ReportError("ConfigurableJoint on " + j.Owner().Name() + ": " + problem);
  MakeAnchor(*nj);
}

void Physics3DSystem::MakeAnchor(NativeJoint3D& nj) {
  if (nj.anchor || !nj.wantsAnchor || !nj.body->inWorld) return;
  const ConfigurableJoint& j = *nj.component;
  std::unique_ptr<btGeneric6DofSpring2Constraint> c;
  btTransform a, b;
  if (nj.toWorld) {
    FramesFor(nj, nullptr, a, b);
    c = std::make_unique<btGeneric6DofSpring2Constraint>(*nj.body->body, b, RO_XYZ);
    c->setFrames(a, b);
    for (int i = 0; i < 3; ++i) c->setLimit(i, 1, -1);  // free to move: only the angles are held
  } else {
    NativeBody3D* other = j.connectedBody.Get() ? NativeOf(*j.connectedBody.Get()) : nullptr;
    // A connected body that went away frees the body for good.
    if (!other || other == nj.body || !other->inWorld) return;
    FramesFor(nj, other, a, b);
    c = std::make_unique<btGeneric6DofSpring2Constraint>(*other->body, *nj.body->body, a, b, RO_XYZ);
    // The pivot keeps Bullet's gentle correction: a firm one overshoots
    // behind a kinematic body, whose move Bullet already passes on as
    // velocity.
    for (int i = 0; i < 3; ++i) c->setLimit(i, 0, 0);
  }
  std::string ignored;
  Limits l = Sanitised(j, &ignored);
  AngularLimit(*c, 0, j.angularXMotion, l.xLow, l.xHigh);
  AngularLimit(*c, 1, j.angularYMotion, -l.y, l.y);
  AngularLimit(*c, 2, j.angularZMotion, -l.z, l.z);
  c->setOverrideNumSolverIterations(kJointSolverIterations);
  AddPendingBodies();  // both bodies are in Bullet's world before it holds them
  m_World->addConstraint(c.get(), true);
  nj.anchor = std::move(c);
}

void Physics3DSystem::JointDisabled(ConfigurableJoint& j) {
  NativeJoint3D* nj = NativeOf(j);
  if (!nj) return;
  if (nj->anchor && m_World) m_World->removeConstraint(nj->anchor.get());
  NativeOf(j) = nullptr;
  m_Joints.Destroy(*nj);
}

void Physics3DSystem::RemoveAnchorsOf(const NativeBody3D& nb) {
  // An anchor must not outlive either of its bodies' time in the world; it
  // is made again from its frames when both are back (DriveJoints).
  for (auto& nj : m_Joints) {
    if (!nj->anchor) continue;
    if (&nj->anchor->getRigidBodyA() == nb.body.get() || &nj->anchor->getRigidBodyB() == nb.body.get()) {
      m_World->removeConstraint(nj->anchor.get());
      nj->anchor.reset();
    }
  }
}

void Physics3DSystem::DriveJoints() {
  for (auto& nj : m_Joints) {
    const ConfigurableJoint& j = *nj->component;
    NativeBody3D& nb = *nj->body;
    if (!nb.inWorld || !j.IsActiveAndEnabled()) continue;
    NativeBody3D* other = j.connectedBody.Get() ? NativeOf(*j.connectedBody.Get()) : nullptr;
    if (other && !other->inWorld) other = nullptr;
    if (!nj->anchor) {
      MakeAnchor(*nj);
    } else if (nj->toWorld || other) {
      // A body rebuilt since (colliders added or moved) has a new centre.
      btTransform a, b;
      FramesFor(*nj, nj->toWorld ? nullptr : other, a, b);
      nj->anchor->setFrames(a, b);
    }
    if (nb.kinematic) continue;
    btQuaternion base = other ? RotationOf(*other) : btQuaternion::getIdentity();
    Quat frame = nj->frame;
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
    // heavy bodies follow alike. They are taken implicitly over the step (the
    // pull as it will be at the step's end), so a stiff drive on a light limb
    // settles instead of overshooting further every step.
    float h = m_LastStep;
    float implicit = 1 + std::max(0.0f, j.damper) * h + std::max(0.0f, j.spring) * h * h;
    btVector3 accel = (worldAxis * (j.spring * angle) - omega * j.damper) / implicit;
    btMatrix3x3 inertia = nb.body->getInvInertiaTensorWorld().inverse();
    if (nj->anchor && !nj->toWorld && nb.body->getInvMass() > 0) {
      // Held at its pivot, the body turns about the pivot, not its centre:
      // its inertia there is larger by m (|d|² I − d dᵀ).
      btVector3 d = nb.body->getCenterOfMassTransform() * InComFrame(nb, nj->frameInBody).getOrigin() -
                    nb.body->getCenterOfMassPosition();
      btScalar m = 1 / nb.body->getInvMass();
      btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                        d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                        d.dot(d) - d.z() * d.z());
      inertia = inertia + shift.scaled(btVector3(m, m, m));
    }
    btVector3 torque = inertia * accel;
    if (!std::isfinite(torque.length2())) continue;
    nb.body->applyTorque(torque);
    if (angle > 1e-4f) nb.body->activate(true);
  }
}

}  // namespace pf
