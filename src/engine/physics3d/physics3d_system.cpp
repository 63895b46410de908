#include "engine/physics3d/physics3d_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/object/world.h"
#include "core/project.h"
#include "engine/physics/body_search.h"
#include "engine/physics/native_records.h"
#include "engine/physics3d/bt_convert.h"
#include "engine/physics3d/bullet_memory.h"
#include "engine/physics3d/pair_filter3d.h"
#include "engine/physics3d/shapes3d.h"
#include "engine/runtime/engine.h"

namespace pf {
namespace {

btTransform PoseOf(const SceneObject& obj) {
  const Transform& t = obj.GetTransform();
  return ToBt(t.Position(), t.Rotation());
}

Vec3 ScaleOf(const SceneObject& obj) { return obj.GetTransform().LossyScale(); }

Rigidbody* FindBodyFor(const Collider& c) { return NearestEnabledBody<Rigidbody>(c.Owner()); }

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

class WakeCallback final : public btBroadphaseAabbCallback {
 public:
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (btRigidBody* rb = btRigidBody::upcast(obj))
      if (!rb->isStaticOrKinematicObject()) rb->activate(true);
    return true;
  }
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

void Physics3DSystem::ReleaseWorld() {
  if (!m_World) return;
  for (auto& j : m_Joints)
    if (j->anchor) m_World->removeConstraint(j->anchor.get());
  CutComponentLinks(m_Joints);
  m_Joints.clear();
  for (auto& nc : m_AllColliders)
    if (nc->own && nc->inWorld) m_World->removeCollisionObject(nc->own.get());
  CutComponentLinks(m_AllColliders);
  m_PendingBodies.clear();
  for (auto& nb : m_AllBodies) {
    if (nb->inBullet) m_World->removeRigidBody(nb->body.get());
    nb->riders.clear();
  }
  CutComponentLinks(m_AllBodies);
  m_Bodies.clear();
  m_OwnObjects.clear();
  m_AllBodies.clear();
  m_AllColliders.clear();
  m_Reports.Clear();
  m_World.reset();
  m_Solver.reset();
  m_Broadphase.reset();
  m_Dispatcher.reset();
  m_Config.reset();
}

// ---------------------------------------------------------------- bodies

void Physics3DSystem::BodyEnabled(Rigidbody& rb) {
  if (!m_World) return;
  NativeBody3D* nb = NativeOf(rb);
  if (!nb) {
    nb = &MakeRecord(m_AllBodies, rb);
    nb->compound = std::make_unique<btCompoundShape>(false, 4);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nb->compound.get(), btVector3(1, 1, 1));
    nb->body = std::make_unique<btRigidBody>(info);
    nb->body->setUserPointer(nb);
    nb->body->setUserIndex(PairFilter3D::kBodyTag);
  } else if (nb->inWorld) {
    return;
  }
  nb->shapeDirty = true;
  RebuildIfDirty(*nb);
  TeleportBody(*nb);
  EnterWorld(*nb);

  // Colliders that entered the world before this body (a body added at run
  // time, or enabled after its colliders) now ride on it.
  ForEachColliderBelow<Collider>(*nb->object, [&](Collider& col) {
    if (NativeOf(col) && NativeOf(col)->inWorld && !NativeOf(col)->body && FindBodyFor(col) == &rb) {
      DetachCollider(*NativeOf(col));
      AttachCollider(*NativeOf(col));
    }
  });
}

void Physics3DSystem::BodyDisabled(Rigidbody& rb) {
  NativeBody3D* nb = NativeOf(rb);
  if (!nb || !nb->inWorld) return;
  RemoveBody(*nb);
  // The body's colliders leave with it, unless only the body component was
  // switched off: those colliders stay in the world as static ones.
  // The list is borrowed from the system (a pooled body leaving must not
  // reach the heap); a nested call, should one come, works on its own.
  std::vector<NativeCollider3D*> riders;
  riders.swap(m_RiderScratch);
  for (auto& nc : nb->riders) riders.push_back(nc);
  // Creation order: the colliders re-enter the world the same way every run.
  std::sort(riders.begin(), riders.end(),
            [](const NativeCollider3D* a, const NativeCollider3D* b) { return a->serial < b->serial; });
  for (NativeCollider3D* nc : riders) {
    m_Reports.Forget(nc);
    if (detail::Lifecycle::IsLive(*nc->component) && nc->object->ActiveInHierarchy() &&
        nb->object->ActiveInHierarchy()) {
      DetachCollider(*nc);
      AttachCollider(*nc);
    }
  }
  riders.clear();
  if (riders.capacity() > m_RiderScratch.capacity()) riders.swap(m_RiderScratch);
}

void Physics3DSystem::BodyDestroyed(Rigidbody& rb) {
  NativeBody3D* nb = NativeOf(rb);
  if (!nb) return;
  BodyDisabled(rb);
  // Last first: each detach takes its collider out of the body's riders.
  while (!nb->riders.empty()) DetachCollider(nb->riders[nb->riders.size() - 1]);
  // Backwards: disabling a joint swaps the last one into its place.
  for (size_t i = m_Joints.size(); i-- > 0;)
    if (i < m_Joints.size() && m_Joints[i].body == nb) JointDisabled(*m_Joints[i].component);
  RemoveAnchorsOf(*nb);
  FreeRecord(m_AllBodies, rb);
}

// The body is simulated from now on; Bullet's world takes it at the next
// step or query, with the shape and pose it has then: the colliders enabled
// after it (a scene or template being put in play) do not each take it out of
// the broad-phase and back.
void Physics3DSystem::EnterWorld(NativeBody3D& nb) {
  if (nb.inWorld) return;
  nb.inWorld = true;
  m_Bodies.Add(&nb);
  m_PendingBodies.Add(&nb);
}

void Physics3DSystem::AddToBullet(NativeBody3D& nb) {
  assert(nb.inWorld && !nb.inBullet && "only a simulated body joins Bullet's world, once");
  m_World->addRigidBody(nb.body.get(), 1, -1);
  nb.inBullet = true;
  ApplyGravitySetting(nb);
}

void Physics3DSystem::AddPendingBodies() {
  for (auto& nb : m_PendingBodies) AddToBullet(*nb);
  m_PendingBodies.clear();
}

void Physics3DSystem::RemoveBody(NativeBody3D& nb) {
  if (!nb.inWorld) return;
  RemoveAnchorsOf(nb);
  if (nb.inBullet)
    m_World->removeRigidBody(nb.body.get());
  else
    m_PendingBodies.Remove(nb);
  nb.inBullet = false;
  assert(m_Bodies.Contains(nb) && "a body in the world is listed");
  m_Bodies.Remove(nb);
  nb.inWorld = false;
  nb.hasMove = nb.hasRotate = false;
}

void Physics3DSystem::TeleportBody(NativeBody3D& nb) {
  btTransform com = PoseOf(*nb.object) * btTransform(btQuaternion::getIdentity(), nb.centerOfMass);
  nb.body->setCenterOfMassTransform(com);
  nb.body->setInterpolationWorldTransform(com);
  if (nb.inBullet) m_World->updateSingleAabb(nb.body.get());
  if (!nb.kinematic) nb.body->activate(true);
  nb.writtenVersion = nb.object->GetTransform().Version();
}

// ---------------------------------------------------------------- colliders

void Physics3DSystem::ColliderEnabled(Collider& c) {
  if (!m_World) return;
  NativeCollider3D* nc = NativeOf(c);
  if (!nc) {
    nc = &MakeRecord(m_AllColliders, c);
    nc->serial = detail::Lifecycle::CreationSerial(c);
  }
  if (nc->inWorld) return;
  AttachCollider(*nc);
}

void Physics3DSystem::ColliderDisabled(Collider& c) {
  if (NativeOf(c) && NativeOf(c)->inWorld) DetachCollider(*NativeOf(c));
}

void Physics3DSystem::ColliderDestroyed(Collider& c) {
  NativeCollider3D* nc = NativeOf(c);
  if (!nc) return;
  if (nc->inWorld) DetachCollider(*nc);
  m_Reports.Forget(nc);
  FreeRecord(m_AllColliders, c);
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
  nc.body = rb ? NativeOf(*rb) : nullptr;
  if (nc.body) {
    nc.body->riders.Add(&nc);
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
  m_OwnObjects.Add(&nc);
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
    m_OwnObjects.Remove(nc);
  }
  NativeBody3D* nb = nc.body;
  nc.body = nullptr;
  if (nb) {
    assert(nb->riders.Contains(nc) && "a collider in the world that names a body rides on it");
    nb->riders.Remove(nc);
    auto it = std::find(nb->colliders.begin(), nb->colliders.end(), &nc);
    if (it != nb->colliders.end()) {
      nb->colliders.erase(it);
      nb->shapeDirty = true;
      RebuildIfDirty(*nb);
    }
    // A body that a collider brought into the world before its own
    // component was enabled leaves with its last collider.
    if (nb->inWorld && !detail::Lifecycle::IsLive(*nb->component) && !nb->component->Enabled())
      BodyDisabled(*nb->component);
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
  AddPendingBodies();
  for (auto& nb : m_Bodies) {
    m_World->removeRigidBody(nb->body.get());
    m_World->addRigidBody(nb->body.get(), 1, -1);
    ApplyGravitySetting(*nb);
    nb->body->activate(true);
  }
  for (auto& nc : m_OwnObjects) {
    m_World->removeCollisionObject(nc->own.get());
    m_World->addCollisionObject(nc->own.get(), 1, -1);
  }
}

// ---------------------------------------------------------------- the step

void Physics3DSystem::SyncToPhysics() {
  if (!m_World) return;
  AddPendingBodies();
  // Index loops: a rebuild may move entries within these lists.
  for (size_t i = 0; i < m_Bodies.size(); ++i) {
    NativeBody3D& nb = m_Bodies[i];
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
    NativeCollider3D& nc = m_OwnObjects[i];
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
    for (auto& nb : m_Bodies) ApplyGravitySetting(*nb);
  }
  if (dt != m_LastStep) {
    m_LastStep = dt;
    for (auto& nb : m_Bodies)
      nb->body->setDamping(DampingFromDrag(nb->component->drag, dt),
                           DampingFromDrag(nb->component->angularDrag, dt));
  }
  for (auto& nb : m_Bodies) {
    nb->stepStartVelocity = nb->body->getLinearVelocity();
    nb->movedThisStep = false;
    if (nb->hasMove || nb->hasRotate) ApplyMove(*nb, dt);
  }
  DriveJoints();
  // One fixed step of exactly dt, no interpolation by Bullet.
  m_World->stepSimulation(dt, 0, dt);
  m_Reports.Gather(*m_Dispatcher);
}

void Physics3DSystem::WriteBackFromPhysics() {
  for (auto& nb : m_Bodies) {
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
  for (const auto& nb : m_Bodies) n += nb->body->isActive();
  return n;
}

}  // namespace pf
