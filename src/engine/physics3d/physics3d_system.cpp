#include "engine/physics3d/physics3d_system.h"

#include <algorithm>
#include <cmath>

#include "core/object/world.h"
#include "core/project.h"
#include "engine/physics3d/bt_convert.h"
#include "engine/physics3d/bullet_memory.h"
#include "engine/physics3d/pair_filter3d.h"
#include "engine/physics3d/shapes3d.h"
#include "engine/runtime/engine.h"

namespace pf {
namespace {

std::vector<Physics3DSystem*>& Registry() {
  static std::vector<Physics3DSystem*> systems;
  return systems;
}

btTransform PoseOf(const SceneObject& obj) {
  const Transform& t = obj.GetTransform();
  return ToBt(t.Position(), t.Rotation());
}

Vec3 ScaleOf(const SceneObject& obj) { return obj.GetTransform().LossyScale(); }

// The nearest enabled Rigidbody on the collider's object or above it.
Rigidbody* FindBodyFor(const Collider& c) {
  for (const Transform* t = &c.Owner().GetTransform(); t; t = t->Parent())
    if (auto* rb = t->Owner().GetComponent<Rigidbody>())
      if (rb->Enabled()) return rb;
  return nullptr;
}

template <class T>
void SwapRemove(std::vector<T*>& list, int& index, int T::*indexField) {
  if (index < 0) return;
  T* last = list.back();
  list[index] = last;
  last->*indexField = index;
  list.pop_back();
  index = -1;
}

bool SameTransform(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
         std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1) < 1e-7f;
}

// Records the local poses from a rider's object up to its body's object and
// tells whether any differs from the last record. Local values are compared
// exactly: world poses written back from the body carry float rounding that
// would look like the rider moving within it.
bool UpdateChain(std::vector<ChainLink3D>& chain, const SceneObject& rider, const SceneObject& body) {
  size_t n = 0;
  bool changed = false;
  for (const Transform* t = &rider.GetTransform(); t != &body.GetTransform(); t = t->Parent()) {
    if (!t) return true;  // no longer below its body: the caller measures it afresh
    ChainLink3D link{t, t->Parent(), t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
    if (n == chain.size()) {
      chain.push_back(link);
      changed = true;
    } else if (!(chain[n] == link)) {
      chain[n] = link;
      changed = true;
    }
    ++n;
  }
  if (chain.size() != n) {
    chain.resize(n);
    changed = true;
  }
  return changed;
}

// Bullet's damping is the fraction of velocity lost per second; drag is a
// rate (v' = -drag * v), so the two agree over one step of length dt.
float DampingFromDrag(float drag, float dt) {
  if (!(drag > 0) || !(dt > 0)) return 0;
  float perStep = 1.0f / (1.0f + drag * dt);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

class WakeCallback final : public btBroadphaseAabbCallback {
 public:
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (btRigidBody* rb = btRigidBody::upcast(obj))
      if (!rb->isStaticOrKinematicObject()) rb->activate(true);
    return true;
  }
};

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

Physics3DSystem::Physics3DSystem() {
  InstallBulletMemory();
  m_Config = std::make_unique<btDefaultCollisionConfiguration>();
  m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_Config.get());
  m_Broadphase = std::make_unique<btDbvtBroadphase>();
  m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  m_World = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                                      m_Config.get());
  m_World->setGravity(btVector3(0, Project().gravity3D, 0));
  m_World->getPairCache()->setOverlapFilterCallback(&PairFilter3D::Instance());
  // Same input, same simulation: the solver must not shuffle its rows.
  m_World->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
  m_AppliedMatrix = Project().layerCollisions;
  m_Bodies.reserve(64);
  m_AllBodies.reserve(64);
  m_OwnObjects.reserve(256);
  m_AllColliders.reserve(256);
  m_RiderScratch.reserve(16);
}

Physics3DSystem::~Physics3DSystem() { Shutdown(); }

void Physics3DSystem::Init(Engine& engine) {
  m_Game = &engine.GetWorld();
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Physics3DSystem::Shutdown() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  ReleaseEverything();
  m_Game = nullptr;
}

void Physics3DSystem::ReleaseEverything() {
  if (!m_World) return;
  // Components outlive the system when the engine shuts down: cut their
  // links so that their later OnDisable / OnDestroy find nothing to do.
  for (NativeJoint3D* j : m_Joints) {
    if (j->anchor) m_World->removeConstraint(j->anchor.get());
    j->component->native = nullptr;
    delete j;
  }
  m_Joints.clear();
  for (NativeCollider3D* nc : m_AllColliders) {
    if (nc->own && nc->inWorld) m_World->removeCollisionObject(nc->own.get());
    nc->component->native = nullptr;
  }
  for (NativeBody3D* nb : m_AllBodies) {
    if (nb->inWorld) m_World->removeRigidBody(nb->body.get());
    nb->component->native = nullptr;
  }
  for (NativeBody3D* nb : m_AllBodies) delete nb;
  for (NativeCollider3D* nc : m_AllColliders) delete nc;
  m_AllBodies.clear();
  m_AllColliders.clear();
  m_Bodies.clear();
  m_DirtyBodies.clear();
  m_OwnObjects.clear();
  m_Reports.Clear();
  m_World.reset();
  m_Solver.reset();
  m_Broadphase.reset();
  m_Dispatcher.reset();
  m_Config.reset();
}

Physics3DSystem* Physics3DSystem::For(const World& world) {
  for (Physics3DSystem* s : Registry())
    if (s->m_Game == &world) return s;
  return nullptr;
}

Physics3DSystem* Physics3DSystem::ForCurrentWorld() {
  World* w = World::Current();
  return w ? For(*w) : nullptr;
}

// ---------------------------------------------------------------- bodies

void Physics3DSystem::BodyEnabled(Rigidbody& rb) {
  if (!m_World) return;
  NativeBody3D* nb = rb.native;
  if (!nb) {
    nb = new NativeBody3D;
    nb->component = &rb;
    nb->object = &rb.Owner();
    nb->compound = std::make_unique<btCompoundShape>(false, 4);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nb->compound.get(), btVector3(1, 1, 1));
    nb->body = std::make_unique<btRigidBody>(info);
    nb->body->setUserPointer(nb);
    nb->body->setUserIndex(PairFilter3D::kBodyTag);
    nb->allIndex = static_cast<int>(m_AllBodies.size());
    m_AllBodies.push_back(nb);
    rb.native = nb;
  } else if (nb->inWorld) {
    return;
  }
  nb->shapeDirty = true;
  RebuildIfDirty(*nb);
  AddBody(*nb);
  TeleportBody(*nb);

  // Colliders that entered the world before this body (a body added at run
  // time, or enabled after its colliders) now ride on it.
  struct Reattach {
    static void Walk(Physics3DSystem& sys, SceneObject& obj, Rigidbody& rb) {
      for (const auto& c : obj.Components())
        if (auto* col = dynamic_cast<Collider*>(c.get()))
          if (col->native && col->native->inWorld && !col->native->body && FindBodyFor(*col) == &rb) {
            sys.DetachCollider(*col->native);
            sys.AttachCollider(*col->native);
          }
      for (Transform* child : obj.GetTransform().Children())
        if (child->Owner().ActiveInHierarchy()) Walk(sys, child->Owner(), rb);
    }
  };
  Reattach::Walk(*this, *nb->object, rb);
}

void Physics3DSystem::BodyDisabled(Rigidbody& rb) {
  NativeBody3D* nb = rb.native;
  if (!nb || !nb->inWorld) return;
  RemoveBody(*nb);
  // The body's colliders leave with it, unless only the body component was
  // switched off: those colliders stay in the world as static ones.
  // The list is borrowed from the system (a pooled body leaving must not
  // reach the heap); a nested call, should one come, works on its own.
  std::vector<NativeCollider3D*> riders;
  riders.swap(m_RiderScratch);
  for (NativeCollider3D* nc : m_AllColliders)
    if (nc->body == nb && nc->inWorld) riders.push_back(nc);
  for (NativeCollider3D* nc : riders) {
    m_Reports.Forget(nc);
    if (nc->component->IsLive() && nc->object->ActiveInHierarchy() && nb->object->ActiveInHierarchy()) {
      DetachCollider(*nc);
      AttachCollider(*nc);
    }
  }
  riders.clear();
  if (riders.capacity() > m_RiderScratch.capacity()) riders.swap(m_RiderScratch);
}

void Physics3DSystem::BodyDestroyed(Rigidbody& rb) {
  NativeBody3D* nb = rb.native;
  if (!nb) return;
  BodyDisabled(rb);
  for (size_t i = 0; i < m_AllColliders.size(); ++i)
    if (m_AllColliders[i]->body == nb && m_AllColliders[i]->inWorld) DetachCollider(*m_AllColliders[i]);
  // Backwards: disabling a joint swaps the last one into its place.
  for (size_t i = m_Joints.size(); i-- > 0;)
    if (i < m_Joints.size() && m_Joints[i]->body == nb) JointDisabled(*m_Joints[i]->component);
  RemoveAnchorsOf(*nb);
  auto d = std::find(m_DirtyBodies.begin(), m_DirtyBodies.end(), nb);
  if (d != m_DirtyBodies.end()) m_DirtyBodies.erase(d);
  SwapRemove(m_AllBodies, nb->allIndex, &NativeBody3D::allIndex);
  rb.native = nullptr;
  delete nb;
}

void Physics3DSystem::AddBody(NativeBody3D& nb) {
  if (nb.inWorld) return;
  m_World->addRigidBody(nb.body.get(), 1, -1);
  ApplyGravitySetting(nb);
  nb.inWorld = true;
  nb.listIndex = static_cast<int>(m_Bodies.size());
  m_Bodies.push_back(&nb);
}

void Physics3DSystem::RemoveBody(NativeBody3D& nb) {
  if (!nb.inWorld) return;
  RemoveAnchorsOf(nb);
  m_World->removeRigidBody(nb.body.get());
  SwapRemove(m_Bodies, nb.listIndex, &NativeBody3D::listIndex);
  nb.inWorld = false;
  nb.hasMove = nb.hasRotate = false;
}

void Physics3DSystem::TeleportBody(NativeBody3D& nb) {
  btTransform com = PoseOf(*nb.object) * btTransform(btQuaternion::getIdentity(), nb.centerOfMass);
  nb.body->setCenterOfMassTransform(com);
  nb.body->setInterpolationWorldTransform(com);
  if (nb.inWorld) m_World->updateSingleAabb(nb.body.get());
  if (!nb.kinematic) nb.body->activate(true);
  nb.writtenVersion = nb.object->GetTransform().Version();
}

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
  bool wasInWorld = nb.inWorld;
  // Bullet caches pairs and inertia per shape: the body leaves the world
  // while its shape changes (its pair list is rebuilt on re-entry; the
  // reports compare touching pairs, so this makes no new enters).
  if (wasInWorld) {
    m_World->removeRigidBody(&body);
    SwapRemove(m_Bodies, nb.listIndex, &NativeBody3D::listIndex);
    nb.inWorld = false;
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
  if (wasInWorld)
    AddBody(nb);
  else
    ApplyGravitySetting(nb);
}

void Physics3DSystem::FlushDirtyBodies() {
  for (NativeBody3D* nb : m_DirtyBodies) {
    nb->dirtyQueued = false;
    RebuildIfDirty(*nb);
  }
  m_DirtyBodies.clear();
}

// ---------------------------------------------------------------- colliders

void Physics3DSystem::ColliderEnabled(Collider& c) {
  if (!m_World) return;
  NativeCollider3D* nc = c.native;
  if (!nc) {
    nc = new NativeCollider3D;
    nc->component = &c;
    nc->object = &c.Owner();
    nc->serial = c.CreationSerial();
    nc->allIndex = static_cast<int>(m_AllColliders.size());
    m_AllColliders.push_back(nc);
    c.native = nc;
  }
  if (nc->inWorld) return;
  AttachCollider(*nc);
}

void Physics3DSystem::ColliderDisabled(Collider& c) {
  if (c.native && c.native->inWorld) DetachCollider(*c.native);
}

void Physics3DSystem::ColliderDestroyed(Collider& c) {
  NativeCollider3D* nc = c.native;
  if (!nc) return;
  if (nc->inWorld) DetachCollider(*nc);
  m_Reports.Forget(nc);
  SwapRemove(m_AllColliders, nc->allIndex, &NativeCollider3D::allIndex);
  c.native = nullptr;
  delete nc;
}

void Physics3DSystem::AttachCollider(NativeCollider3D& nc) {
  const Collider& c = *nc.component;
  Vec3 scale = ScaleOf(*nc.object);
  nc.trigger = c.isTrigger;
  nc.layer = nc.object->Layer();
  nc.shape = BuildColliderShape(c, scale);
  nc.shape->setUserPointer(&nc);
  nc.local = btTransform(btQuaternion::getIdentity(),
                         ToBt(Vec3{c.center.x * scale.x, c.center.y * scale.y, c.center.z * scale.z}));
  nc.seenScale = scale;
  nc.seenVersion = nc.object->GetTransform().Version();

  Rigidbody* rb = FindBodyFor(c);
  if (rb) BodyEnabled(*rb);
  nc.body = rb ? rb->native : nullptr;
  if (nc.body) {
    nc.inBody = PoseOf(*nc.body->object).inverse() * PoseOf(*nc.object) * nc.local;
    UpdateChain(nc.seenChain, *nc.object, *nc.body->object);
  }
  nc.inWorld = true;

  if (nc.body && !nc.trigger) {
    NativeBody3D& nb = *nc.body;
    nb.colliders.push_back(&nc);
    // Creation order keeps the compound's children, and so the reports, the
    // same from run to run.
    std::sort(nb.colliders.begin(), nb.colliders.end(),
              [](const NativeCollider3D* a, const NativeCollider3D* b) { return a->serial < b->serial; });
    nb.shapeDirty = true;
    RebuildIfDirty(nb);
    return;
  }
  nc.own = std::make_unique<btCollisionObject>();
  nc.own->setCollisionShape(nc.shape.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (nc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  nc.own->setCollisionFlags(flags);
  nc.own->setFriction(std::max(0.0f, c.friction));
  nc.own->setRestitution(std::clamp(c.bounciness, 0.0f, 1.0f));
  nc.own->setUserPointer(&nc);
  nc.own->setUserIndex(PairFilter3D::kColliderTag);
  nc.own->setWorldTransform(PoseOf(*nc.object) * nc.local);
  m_World->addCollisionObject(nc.own.get(), 1, -1);
  nc.ownIndex = static_cast<int>(m_OwnObjects.size());
  m_OwnObjects.push_back(&nc);
  WakeBodiesAround(*nc.own);
}

void Physics3DSystem::DetachCollider(NativeCollider3D& nc) {
  if (!nc.inWorld) return;
  m_Reports.Forget(&nc);
  nc.inWorld = false;
  if (nc.own) {
    WakeBodiesAround(*nc.own);  // what rested on it must fall
    m_World->removeCollisionObject(nc.own.get());
    nc.own.reset();
    SwapRemove(m_OwnObjects, nc.ownIndex, &NativeCollider3D::ownIndex);
  }
  NativeBody3D* nb = nc.body;
  nc.body = nullptr;
  if (nb) {
    auto it = std::find(nb->colliders.begin(), nb->colliders.end(), &nc);
    if (it != nb->colliders.end()) {
      nb->colliders.erase(it);
      nb->shapeDirty = true;
      RebuildIfDirty(*nb);
    }
    // A body that a collider brought into the world before its own
    // component was enabled leaves with its last collider.
    if (nb->inWorld && !nb->component->IsLive() && !nb->component->Enabled()) BodyDisabled(*nb->component);
  }
  nc.shape.reset();
}

void Physics3DSystem::PlaceOwnObject(NativeCollider3D& nc) {
  Vec3 scale = ScaleOf(*nc.object);
  if (scale.x != nc.seenScale.x || scale.y != nc.seenScale.y || scale.z != nc.seenScale.z) {
    DetachCollider(nc);
    AttachCollider(nc);
    return;
  }
  // Bodies resting where a solid collider was and where it goes must both
  // look again; triggers meet sleeping bodies anyway.
  if (!nc.trigger) WakeBodiesAround(*nc.own);
  nc.own->setWorldTransform(PoseOf(*nc.object) * nc.local);
  m_World->updateSingleAabb(nc.own.get());
  nc.seenVersion = nc.object->GetTransform().Version();
  if (!nc.trigger) WakeBodiesAround(*nc.own);
}

void Physics3DSystem::WakeBodiesAround(const btCollisionObject& obj) {
  btVector3 lo, hi;
  obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
  WakeCallback wake;
  m_Broadphase->aabbTest(lo, hi, wake);
}

void Physics3DSystem::RefreshFilters() {
  if (m_AppliedMatrix == Project().layerCollisions) return;
  m_AppliedMatrix = Project().layerCollisions;
  // Pairs the broadphase already made were filtered with the old matrix, and
  // it only looks again at pairs that newly overlap: everything re-enters.
  for (NativeBody3D* nb : m_Bodies) {
    m_World->removeRigidBody(nb->body.get());
    m_World->addRigidBody(nb->body.get(), 1, -1);
    ApplyGravitySetting(*nb);
    nb->body->activate(true);
  }
  for (NativeCollider3D* nc : m_OwnObjects) {
    m_World->removeCollisionObject(nc->own.get());
    m_World->addCollisionObject(nc->own.get(), 1, -1);
  }
}

// ---------------------------------------------------------------- the step

void Physics3DSystem::SyncToPhysics() {
  if (!m_World) return;
  FlushDirtyBodies();
  // Index loops: a rebuild may move entries within these lists.
  for (size_t i = 0; i < m_Bodies.size(); ++i) {
    NativeBody3D& nb = *m_Bodies[i];
    ApplyKinematicSetting(nb);
    bool moved = nb.object->GetTransform().Version() != nb.writtenVersion;
    // Colliders on child objects of the body: a changed offset or scale
    // rebuilds the compound. A rebuild takes the body out of the world and
    // drops its contacts, so only a real change within the body counts: the
    // rider's version also moves whenever the body itself moves.
    for (NativeCollider3D* nc : nb.colliders) {
      const Transform& t = nc->object->GetTransform();
      if (t.Version() == nc->seenVersion) continue;
      nc->seenVersion = t.Version();
      Vec3 scale = t.LossyScale();
      bool rescaled = scale.x != nc->seenScale.x || scale.y != nc->seenScale.y || scale.z != nc->seenScale.z;
      bool reposed = UpdateChain(nc->seenChain, *nc->object, *nb.object);
      if (!rescaled && !reposed) continue;
      btTransform inBody = PoseOf(*nb.object).inverse() * PoseOf(*nc->object) * nc->local;
      if (rescaled) {
        nc->seenScale = scale;
        nc->shape = BuildColliderShape(*nc->component, scale);
        nc->shape->setUserPointer(nc);
        nc->local = btTransform(btQuaternion::getIdentity(), ToBt(Vec3{nc->component->center.x * scale.x,
                                                                       nc->component->center.y * scale.y,
                                                                       nc->component->center.z * scale.z}));
        nc->inBody = PoseOf(*nb.object).inverse() * PoseOf(*nc->object) * nc->local;
        nb.shapeDirty = true;
      } else if (!SameTransform(inBody, nc->inBody)) {
        nc->inBody = inBody;
        nb.shapeDirty = true;
      }
    }
    if (nb.shapeDirty) {
      RebuildIfDirty(nb);
      moved = true;
    }
    if (moved) TeleportBody(nb);
  }
  for (size_t i = 0; i < m_OwnObjects.size(); ++i) {
    NativeCollider3D& nc = *m_OwnObjects[i];
    // Triggers on a body follow it; others only when their transform moved.
    if (nc.body || nc.object->GetTransform().Version() != nc.seenVersion) PlaceOwnObject(nc);
  }
}

void Physics3DSystem::StepPhysics(float dt) {
  if (!m_World || !(dt > 0)) return;
  RefreshFilters();
  btVector3 gravity(0, Project().gravity3D, 0);
  if (gravity != m_World->getGravity()) {
    m_World->setGravity(gravity);
    for (NativeBody3D* nb : m_Bodies) ApplyGravitySetting(*nb);
  }
  if (dt != m_LastStep) {
    m_LastStep = dt;
    for (NativeBody3D* nb : m_Bodies)
      nb->body->setDamping(DampingFromDrag(nb->component->drag, dt),
                           DampingFromDrag(nb->component->angularDrag, dt));
  }
  for (NativeBody3D* nb : m_Bodies) {
    nb->stepStartVelocity = nb->body->getLinearVelocity();
    nb->movedThisStep = false;
    if (nb->hasMove || nb->hasRotate) ApplyMove(*nb, dt);
  }
  DriveJoints();
  // One fixed step of exactly dt, no interpolation by Bullet.
  m_World->stepSimulation(dt, 0, dt);
  m_Reports.Gather(*m_Dispatcher);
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

void Physics3DSystem::WriteBackFromPhysics() {
  for (NativeBody3D* nb : m_Bodies) {
    const btRigidBody& body = *nb->body;
    if (nb->kinematic ? !nb->movedThisStep : !body.isActive()) continue;
    btTransform pose = body.getCenterOfMassTransform() *
                       btTransform(btQuaternion::getIdentity(), nb->centerOfMass).inverse();
    Transform& t = nb->object->GetTransform();
    // An awake body resting in place: writing the same pose again would only
    // move the version on and make everything on it (the 2D colliders of a
    // cup's contents) be placed again.
    if (t.Version() == nb->writtenVersion && pose.getOrigin() == nb->writtenPose.getOrigin() &&
        pose.getRotation() == nb->writtenPose.getRotation())
      continue;
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    nb->writtenVersion = t.Version();
    nb->writtenPose = pose;
  }
}

void Physics3DSystem::DeliverPhysicsReports() { m_Reports.Deliver(); }

size_t Physics3DSystem::AwakeBodyCount() const {
  size_t n = 0;
  for (const NativeBody3D* nb : m_Bodies) n += nb->body->isActive();
  return n;
}

}  // namespace pf
