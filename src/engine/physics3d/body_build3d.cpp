// A 3D body's build: its compound of solid colliders, its mass, inertia and
// centre of mass, the settings it takes from its component; and a pending
// move applied before the step, swept so that it cannot pass a collider.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/project.h"
#include "engine/physics3d/bt_convert.h"
#include "engine/physics3d/pair_filter3d.h"
#include "engine/physics3d/physics3d_system.h"
#include "engine/physics3d/shapes3d.h"

namespace pf {
namespace {

// The first solid collider a moving body's shape would meet on its way.
class MoveSweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  MoveSweepCallback(const btRigidBody& self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), m_Self(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == &m_Self) return false;
    if (other->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    return PairFilter3D::ShouldPair(&m_Self, other);
  }

 private:
  const btRigidBody& m_Self;
};

}  // namespace

void Physics3DSystem::ApplyGravitySetting(NativeBody3D& nb) {
  btRigidBody& body = *nb.body;
  // The world's gravity would be copied in by addRigidBody: each body keeps
  // its own, so that the gravity switch survives leaving and re-entering.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  bool on = nb.component->useGravity && !nb.kinematic;
  body.setGravity(on ? btVector3(0, Project().gravity3D, 0) : btVector3(0, 0, 0));
  if (on && !nb.kinematic) body.activate(true);
}

void Physics3DSystem::ApplyKinematicSetting(NativeBody3D& nb) {
  if (nb.kinematic == nb.component->isKinematic) return;
  nb.shapeDirty = true;
  RebuildIfDirty(nb);
}

void Physics3DSystem::RebuildIfDirty(NativeBody3D& nb) {
  if (!nb.shapeDirty) return;
  nb.shapeDirty = false;
  ++nb.shapeRebuilds;
  const Rigidbody& rb = *nb.component;
  btRigidBody& body = *nb.body;
  // Bullet caches pairs and inertia per shape: a body in its world leaves
  // it while its shape changes (its pair list is rebuilt on re-entry; the
  // reports compare touching pairs, so this makes no new enters). A body
  // still waiting to join is built where it is.
  bool wasInBullet = nb.inBullet;
  if (wasInBullet) {
    m_World->removeRigidBody(&body);
    nb.inBullet = false;
    m_Bodies.Remove(nb);
  }
  btTransform objectPose =
      body.getCenterOfMassTransform() * btTransform(btQuaternion::getIdentity(), nb.centerOfMass).inverse();

  // Centre of mass: the body's own when set, else the volume-weighted centre
  // of its solid colliders.
  btVector3 center(0, 0, 0);
  float totalVolume = 0;
  for (const NativeCollider3D* nc : nb.colliders) {
    float v = ShapeVolume(*nc->shape);
    center += nc->inBody.getOrigin() * v;
    totalVolume += v;
  }
  if (totalVolume > 0) center /= totalVolume;
  if (rb.centerOfMass.x != 0 || rb.centerOfMass.y != 0 || rb.centerOfMass.z != 0)
    center = ToBt(rb.centerOfMass);
  nb.centerOfMass = center;

  while (nb.compound->getNumChildShapes() > 0)
    nb.compound->removeChildShapeByIndex(nb.compound->getNumChildShapes() - 1);
  btTransform toCenter(btQuaternion::getIdentity(), -center);
  nb.thinness = 0;
  for (NativeCollider3D* nc : nb.colliders) {
    nb.compound->addChildShape(toCenter * nc->inBody, nc->shape.get());
    float thin = ShapeThinness(*nc->shape);
    nb.thinness = nb.thinness == 0 ? thin : std::min(nb.thinness, thin);
  }
  nb.compound->recalculateLocalAabb();
  assert(nb.compound->getNumChildShapes() == static_cast<int>(nb.colliders.size()) &&
         "a body's solid colliders are the children of its compound");

  nb.kinematic = rb.isKinematic;
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (nb.kinematic) {
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setActivationState(DISABLE_DEACTIVATION);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    body.setCollisionFlags(flags);
    float mass = std::isfinite(rb.mass) ? std::max(rb.mass, 1e-4f) : 1.0f;
    // Inertia: each collider's own, for its share of the mass, moved to the
    // centre of mass (parallel axes).
    btVector3 inertia(0, 0, 0);
    for (const NativeCollider3D* nc : nb.colliders) {
      float share = totalVolume > 0 ? mass * ShapeVolume(*nc->shape) / totalVolume : 0;
      btVector3 local;
      nc->shape->calculateLocalInertia(share, local);
      btVector3 d = nc->inBody.getOrigin() - center;
      inertia += local + share * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                           d.x() * d.x() + d.y() * d.y());
    }
    if (inertia.length2() == 0) inertia = btVector3(1, 1, 1) * (mass * 0.1f);
    body.setMassProps(mass, inertia);
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  body.setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
  // Bullet keeps one friction and bounciness per body: the first collider's.
  if (!nb.colliders.empty()) {
    body.setFriction(std::max(0.0f, nb.colliders.front()->component->friction));
    body.setRestitution(std::clamp(nb.colliders.front()->component->bounciness, 0.0f, 1.0f));
  }
  body.setDamping(DampingFromDrag(rb.drag, m_LastStep), DampingFromDrag(rb.angularDrag, m_LastStep));
  body.updateInertiaTensor();

  btTransform com = objectPose * btTransform(btQuaternion::getIdentity(), center);
  body.setCenterOfMassTransform(com);
  body.setInterpolationWorldTransform(com);
  if (wasInBullet) {
    m_Bodies.Add(&nb);
    AddToBullet(nb);
  } else {
    ApplyGravitySetting(nb);
  }
}

void Physics3DSystem::ApplyMove(NativeBody3D& nb, float dt) {
  btRigidBody& body = *nb.body;
  const btTransform from = body.getCenterOfMassTransform();
  btTransform objectFrom = from * btTransform(btQuaternion::getIdentity(), nb.centerOfMass).inverse();
  btVector3 position = nb.hasMove ? ToBt(nb.movePosition) : objectFrom.getOrigin();
  btQuaternion rotation = nb.hasRotate ? ToBt(nb.moveRotation).normalized() : objectFrom.getRotation();
  nb.hasMove = nb.hasRotate = false;
  btTransform to =
      btTransform(rotation, position) * btTransform(btQuaternion::getIdentity(), nb.centerOfMass);

  // A move longer than the body is thin could step over a collider: sweep
  // each solid shape along the path and stop just inside the first one met,
  // so that this step's contacts see it.
  btVector3 path = to.getOrigin() - from.getOrigin();
  float length = path.length();
  if (nb.thinness > 0 && length > nb.thinness) {
    float best = 1;
    for (int i = 0; i < nb.compound->getNumChildShapes(); ++i) {
      const btCollisionShape* child = nb.compound->getChildShape(i);
      if (!child->isConvex()) continue;
      const btTransform& childLocal = nb.compound->getChildTransform(i);
      btTransform a = from * childLocal;
      btTransform b = btTransform(to.getRotation(), to.getOrigin()) * childLocal;
      MoveSweepCallback sweep(body, a.getOrigin(), b.getOrigin());
      m_World->convexSweepTest(static_cast<const btConvexShape*>(child), a, b, sweep, 0);
      if (sweep.hasHit()) best = std::min(best, sweep.m_closestHitFraction);
    }
    if (best < 1) {
      float reach = std::min(length, length * best + std::min(0.02f, nb.thinness * 0.5f));
      to.setOrigin(from.getOrigin() + path * (reach / length));
    }
  }
  if (nb.kinematic) {
    // Bullet derives the kinematic body's velocity from this move, so what it
    // pushes gets pushed.
    body.setWorldTransform(to);
  } else {
    body.setCenterOfMassTransform(to);
    body.setInterpolationWorldTransform(to);
  }
  body.activate(true);
  nb.movedThisStep = true;
  (void)dt;
}

}  // namespace pf
