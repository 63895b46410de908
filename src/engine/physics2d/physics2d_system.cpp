#include "engine/physics2d/physics2d_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/log.h"
#include "core/math/mathf.h"
#include "core/object/world.h"
#include "core/project.h"
#include "engine/physics/body_search.h"
#include "engine/physics/native_records.h"
#include "engine/physics2d/box2d_memory.h"
#include "engine/physics2d/planar_pose2d.h"
#include "engine/physics2d/shapes2d.h"
#include "engine/runtime/engine.h"

namespace pf {
namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr size_t kSolverScratchBytes = 128 * 1024;
constexpr size_t kContactChunkBytes = 16 * 1024;  // Box2D's block allocator chunk
// Proxies made or moved since the last step past which the new pairs are
// found before a proxy is taken out (see FlushMovesBeforeRemoval); shipped
// levels make a few hundred between steps.
constexpr size_t kMovesBeforeFlush = 4096;

b2BodyType ToBox2D(BodyType2D type) {
  switch (type) {
    case BodyType2D::Kinematic:
      return b2_kinematicBody;
    case BodyType2D::Static:
      return b2_staticBody;
    // A value outside the enum is treated as dynamic.
    case BodyType2D::Dynamic:
    default:
      return b2_dynamicBody;
  }
}

Rigidbody2D* FindBodyFor(const Collider2D& c) { return NearestEnabledBody<Rigidbody2D>(c.Owner()); }

// The two engine shapes of a contact in which either fixture is a trigger.
bool TriggerShapes(b2Contact& contact, NativeShape2D*& a, NativeShape2D*& b) {
  b2Fixture* fa = contact.GetFixtureA();
  b2Fixture* fb = contact.GetFixtureB();
  // On this return a and b stay unset, and the callers declare them uninitialized, so they may be
  // read only after a true result.
  if (!fa->IsSensor() && !fb->IsSensor()) return false;
  a = ShapeOf(fa);
  b = ShapeOf(fb);
  return a && b;
}

// Box2D's heap headroom, taken while a level loads rather than mid-play: the
// solver's scratch for a big pile of pearls (its fixed stack overflows past a
// few hundred contacts), chunks for the contacts and fixtures play creates,
// and room for the broadphase tree to double once.
void ReserveBox2DHeadroom() {
  ReserveBox2DBlocks(kSolverScratchBytes, 2);
  ReserveBox2DBlocks(kSolverScratchBytes / 2, 1);
  ReserveBox2DBlocks(kSolverScratchBytes / 4, 1);
  ReserveBox2DBlocks(kContactChunkBytes, 40);
}

}  // namespace

Physics2DSystem::Physics2DSystem() {
  ReserveBox2DHeadroom();
  m_World = std::make_unique<b2World>(b2Vec2(0, Project().gravity2D));
  m_World->SetContactListener(this);
  m_World->SetContactFilter(this);
  // Continuous collision stays off: piles of small circles make its cost
  // explode. Walls are thick; `bullet` bodies get their own sweep.
  m_World->SetContinuousPhysics(false);
  m_World->SetAllowSleeping(true);
  m_Bodies.reserve(1024);
  m_AllBodies.reserve(1024);
  m_AllShapes.reserve(1024);
  m_StaticShapes.reserve(256);
  m_ChildShapes.reserve(256);
  m_Resting.reserve(16384);  // a full storm pile, without growing mid-play
  m_ToWake.reserve(256);
}

Physics2DSystem::~Physics2DSystem() { Shutdown(); }

// The load filled the world and used up the headroom: play gets it back.
void Physics2DSystem::AfterSceneLoad() { ReserveBox2DHeadroom(); }

void Physics2DSystem::ReleaseWorld() {
  m_Solids.Clear();
  m_Solids.ClearResting();
  m_Resting.clear();
  CutComponentLinks(m_AllBodies);
  CutComponentLinks(m_AllShapes);
  m_Bodies.clear();
  m_StaticShapes.clear();
  m_ChildShapes.clear();
  for (auto& nb : m_AllBodies) nb->shapes.clear();
  m_AllShapes.clear();
  m_AllBodies.clear();
  m_Triggers.Clear();
  if (m_World) {
    m_World->SetContactListener(nullptr);
    m_World.reset();
  }
}

// ---------------------------------------------------------------- bodies

void Physics2DSystem::BodyEnabled(Rigidbody2D& rb) {
  if (!m_World) return;
  NativeBody2D* nb = NativeOf(rb);
  if (!nb) {
    nb = &MakeRecord(m_AllBodies, rb);
    nb->restProxies.reserve(2);  // a pearl coming to rest mid-play allocates nothing
    b2BodyDef def;
    def.type = ToBox2D(rb.bodyType);
    b2Transform pose = PoseOf(*nb->object);
    def.position = pose.p;
    def.angle = pose.q.GetAngle();
    def.linearVelocity = b2Vec2(rb.initialVelocity.x, rb.initialVelocity.y);
    def.userData.pointer = reinterpret_cast<uintptr_t>(nb);
    nb->body = m_World->CreateBody(&def);
  } else if (nb->inWorld) {
    return;
  } else {
    nb->body->SetEnabled(true);
    m_MovesSinceStep += nb->shapes.size();
  }
  nb->inWorld = true;
  m_Bodies.Add(nb);
  ApplySettings(*nb);
  Teleport(*nb);
  GeometryChanged(*nb->body);

  // Colliders that entered the world before this body existed (a body added
  // at run time) now ride on it.
  ForEachColliderBelow<Collider2D>(*nb->object, [&](Collider2D& col) {
    if (NativeOf(col) && NativeOf(col)->inWorld && !NativeOf(col)->body && FindBodyFor(col) == &rb) {
      DetachShape(*NativeOf(col));
      AttachShape(*NativeOf(col));
    }
  });
}

void Physics2DSystem::BodyDisabled(Rigidbody2D& rb) {
  NativeBody2D* nb = NativeOf(rb);
  if (!nb || !nb->inWorld) return;
  assert(m_Bodies.Contains(*nb) && "a body in the world is listed as simulated");
  // A resting body has no contacts for Box2D to end: its held areas end here.
  if (nb->resting) {
    for (auto& ns : nb->shapes) m_Triggers.EndHeld(&*ns);
    EndRest(*nb);
  }
  FlushMovesBeforeRemoval();
  // Fires EndContact for every trigger the body is in: the exits are queued.
  nb->body->SetEnabled(false);
  GeometryChanged(*nb->body);
  m_Bodies.Remove(*nb);
  nb->inWorld = false;
}

void Physics2DSystem::BodyDestroyed(Rigidbody2D& rb) {
  NativeBody2D* nb = NativeOf(rb);
  if (!nb) return;
  BodyDisabled(rb);
  // Last first: each detach takes its shape out of the body's list.
  while (!nb->shapes.empty()) DetachShape(nb->shapes[nb->shapes.size() - 1]);
  GeometryChanged(*nb->body);
  m_World->DestroyBody(nb->body);
  FreeRecord(m_AllBodies, rb);
}

void Physics2DSystem::Teleport(NativeBody2D& nb) {
  Transform& t = nb.object->GetTransform();
  Vec3 p = t.Position();
  float angleDeg = PlanarAngleDeg(t.Rotation(), nb.tilt, nb.tilted);
  b2Vec2 pos = HeldPoint(*nb.object, p);
  float angle = HeldAngle(angleDeg * kDegToRad);
  nb.body->SetTransform(pos, angle);
  m_MovesSinceStep += nb.shapes.size();
  if (nb.body->GetType() != b2_staticBody) nb.body->SetAwake(true);
  // Kinematic proxies follow after the step; a static body's only on a rebuild.
  if (nb.body->GetType() == b2_staticBody) m_Solids.MarkDirty();
  nb.z = p.z;
  nb.writtenVersion = t.Version();
  nb.writtenPos = nb.body->GetPosition();
  nb.writtenAngle = nb.body->GetAngle();
  nb.prevPos = nb.writtenPos;
  nb.prevAngle = nb.writtenAngle;
  nb.prevCenter = nb.body->GetWorldCenter();
}

void Physics2DSystem::ApplySettings(NativeBody2D& nb) {
  const Rigidbody2D& rb = *nb.component;
  b2Body& body = *nb.body;
  bool massDirty = false;
  int type = static_cast<int>(rb.bodyType);
  // A resting body is static until it wakes; its own type comes back then.
  if (type != nb.appliedType && !nb.resting) {
    const b2BodyType before = body.GetType();
    body.SetType(ToBox2D(rb.bodyType));
    nb.appliedType = type;
    massDirty = true;
    // It joined or left the solid geometry (static and kinematic bodies).
    // A dynamic body staying dynamic (a pooled pearl's first settings) does
    // not: a rebuild walks every body of the world.
    if (before != b2_dynamicBody || body.GetType() != b2_dynamicBody) m_Solids.MarkDirty();
  }
  if (rb.gravityScale != nb.appliedGravityScale) {
    body.SetGravityScale(rb.gravityScale);
    nb.appliedGravityScale = rb.gravityScale;
  }
  if (rb.linearDrag != nb.appliedLinearDrag) {
    body.SetLinearDamping(std::max(0.0f, rb.linearDrag));
    nb.appliedLinearDrag = rb.linearDrag;
  }
  if (rb.angularDrag != nb.appliedAngularDrag) {
    body.SetAngularDamping(std::max(0.0f, rb.angularDrag));
    nb.appliedAngularDrag = rb.angularDrag;
  }
  if (rb.fixedRotation != nb.appliedFixedRotation) {
    body.SetFixedRotation(rb.fixedRotation);
    nb.appliedFixedRotation = rb.fixedRotation;
    massDirty = true;
  }
  if (rb.mass != nb.appliedMass) massDirty = true;
  nb.bullet = rb.bullet;
  if (massDirty) ApplyMass(nb);
}

void Physics2DSystem::ApplyMass(NativeBody2D& nb) {
  b2Body& body = *nb.body;
  // Recorded even for bodies that are not dynamic, or their mass would count as edited on every
  // sync.
  nb.appliedMass = nb.component->mass;
  if (body.GetType() != b2_dynamicBody) return;
  // Box2D derives mass from the fixtures' density; the body's own mass
  // wins, and the densities only share out the inertia.
  body.ResetMassData();
  b2MassData md;
  body.GetMassData(&md);
  // Box2D replaces a mass of zero or less with 1, so a tiny positive floor is used instead.
  float mass = std::max(nb.component->mass, 1e-4f);
  float c2 = b2Dot(md.center, md.center);
  // Box2D gives the inertia about the body's origin. It is moved to the centre of mass, scaled by
  // the mass ratio and moved back. With fixture mass 2, centre (1, 0) and I 5, the central part is
  // 3; for a wanted mass of 4 the result is 3 * 2 + 4 * 1 = 10. Without fixture mass or with
  // rotation locked it is 0, and the body does not turn.
  float centralI = md.I - md.mass * c2;
  md.I = (md.mass > 0 && centralI > 1e-12f) ? centralI * (mass / md.mass) + mass * c2 : 0.0f;
  md.mass = mass;
  body.SetMassData(&md);
}

// ---------------------------------------------------------------- colliders

void Physics2DSystem::ColliderEnabled(Collider2D& c) {
  if (!m_World) return;
  NativeShape2D* ns = NativeOf(c);
  if (!ns) {
    ns = &MakeRecord(m_AllShapes, c);
    ns->serial = detail::Lifecycle::CreationSerial(c);
    ns->pairs.reserve(4);
  }
  if (ns->inWorld) return;
  AttachShape(*ns);
}

void Physics2DSystem::ColliderDisabled(Collider2D& c) {
  if (NativeOf(c) && NativeOf(c)->inWorld) DetachShape(*NativeOf(c));
}

void Physics2DSystem::ColliderDestroyed(Collider2D& c) {
  NativeShape2D* ns = NativeOf(c);
  if (!ns) return;
  if (ns->inWorld) DetachShape(*ns);
  m_Triggers.FlushShape(ns);
  FreeRecord(m_AllShapes, c);
}

void Physics2DSystem::AttachShape(NativeShape2D& ns) {
  Collider2D& c = *ns.component;
  b2Transform rel;
  rel.SetIdentity();
  b2Body* host = nullptr;
  Vec2 scale = PlanarScale(*ns.object);
  Rigidbody2D* rb = FindBodyFor(c);
  if (rb) BodyEnabled(*rb);
  if (rb && NativeOf(*rb)) {
    NativeBody2D& nb = *NativeOf(*rb);
    ns.body = &nb;
    nb.shapes.Add(&ns);
    host = nb.body;
    if (ns.object != nb.object) {
      rel = b2MulT(PoseOf(*nb.object), PoseOf(*ns.object));
      ns.relPose = rel;
      m_ChildShapes.Add(&ns);
    }
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    b2Transform pose = PoseOf(*ns.object);
    def.position = pose.p;
    def.angle = pose.q.GetAngle();
    ns.ownBody = m_World->CreateBody(&def);
    host = ns.ownBody;
    ns.seenVersion = ns.object->GetTransform().Version();
    ns.seenScale = scale;
    m_StaticShapes.Add(&ns);
  }
  assert(ns.fixtures.empty() && "a shape's fixtures exist only while it is in the world");
  BuildColliderFixtures(c, *host, rel, scale, reinterpret_cast<uintptr_t>(&ns), ns.fixtures);
  m_MovesSinceStep += ns.fixtures.size();
  GeometryChanged(*host);
  if (ns.body) {
    ApplyMass(*ns.body);
    UpdateSweepRadius(*ns.body);
  } else {
    WakeBodiesAround(ns);
  }
  ns.inWorld = true;
}

void Physics2DSystem::DetachShape(NativeShape2D& ns) {
  assert(ns.inWorld && "only a shape in the world is detached");
  assert((ns.body == nullptr) == (ns.ownBody != nullptr) && "a shape sits on its body or on its own holder");
  // Taking a collider off a resting body ends its held areas and wakes the
  // body: what is left of it may no longer rest where it is.
  if (ns.body && ns.body->resting) {
    m_Triggers.EndHeld(&ns);
    WakeBody(*ns.body);
  }
  // A trigger leaving ends its overlaps with resting bodies too: Box2D has
  // no contacts for those to end.
  if (ns.component->isTrigger)
    for (auto& resting : m_Resting)
      for (auto& other : resting->shapes) m_Triggers.EndHeldPair(&ns, &*other);
  b2Body* host = ns.body ? ns.body->body : ns.ownBody;
  GeometryChanged(*host);
  FlushMovesBeforeRemoval();
  // Destroying a fixture ends its contacts at once (trigger exits queue).
  for (b2Fixture* f : ns.fixtures) host->DestroyFixture(f);
  ns.fixtures.clear();
  if (ns.ownBody) {
    m_World->DestroyBody(ns.ownBody);
    ns.ownBody = nullptr;
    m_StaticShapes.Remove(ns);
  }
  m_ChildShapes.Remove(ns);
  ns.inWorld = false;
  if (NativeBody2D* nb = ns.body) {
    ns.body = nullptr;
    nb->shapes.Remove(ns);
    ApplyMass(*nb);
    UpdateSweepRadius(*nb);
    // A body that a collider brought into the world before its own
    // component was enabled leaves with its last collider.
    if (nb->inWorld && !detail::Lifecycle::IsLive(*nb->component) && nb->shapes.empty())
      BodyDisabled(*nb->component);
  }
}

// Box2D keeps each proxy made or moved since its last step in a move buffer,
// and taking a proxy out searches that whole buffer (b2BroadPhase::
// UnBufferMove). A big load makes tens of thousands of proxies and may take
// many out again before the first step (pool copies put away, colliders
// moved onto the body enabled after them): each would walk them all, and the
// load would grow with the square of its bodies. Past kMovesBeforeFlush the
// new pairs are found at once, which is the step's own first task and
// empties the buffer; the contacts it makes are the ones the step would.
void Physics2DSystem::FlushMovesBeforeRemoval() {
  if (m_MovesSinceStep < kMovesBeforeFlush) return;
  // The world is not locked outside its step; the manager is the world's own.
  const_cast<b2ContactManager&>(m_World->GetContactManager()).FindNewContacts();
  m_MovesSinceStep = 0;
}

void Physics2DSystem::GeometryChanged(const b2Body& host) {
  // Dynamic bodies are not part of the solid geometry, so changes to them leave the index valid.
  if (host.GetType() != b2_dynamicBody) m_Solids.MarkDirty();
}

// ---------------------------------------------------------------- the step

void Physics2DSystem::SyncToPhysics() {
  if (!m_World) return;
  for (auto& nb : m_Bodies) {
    if (nb->resting) {
      // A resting body keeps its pose and its settings until it wakes; most
      // of a full bin is resting, so this is the whole of its cost.
      if (nb->object->GetTransform().Version() == nb->writtenVersion) continue;
      WakeBody(*nb);
    }
    ApplySettings(*nb);
    if (nb->object->GetTransform().Version() != nb->writtenVersion) Teleport(*nb);
    nb->prevPos = nb->body->GetPosition();
    nb->prevAngle = nb->body->GetAngle();
    nb->prevCenter = nb->body->GetWorldCenter();
  }
  ++m_SyncSerial;
  // Index loops: re-attaching moves entries within these lists.
  for (size_t i = 0; i < m_StaticShapes.size(); ++i) {
    NativeShape2D* ns = &m_StaticShapes[i];
    if (ns->object->GetTransform().Version() != ns->seenVersion)
      PlaceStaticHolder(*ns);
    else if (ns->driven)
      StopKinematicHolder(*ns);
  }
  for (size_t i = 0; i < m_ChildShapes.size(); ++i) {
    NativeShape2D* ns = &m_ChildShapes[i];
    b2Transform rel = b2MulT(PoseOf(*ns->body->object), PoseOf(*ns->object));
    if (b2DistanceSquared(rel.p, ns->relPose.p) > 1e-10f || std::fabs(rel.q.s - ns->relPose.q.s) > 1e-6f ||
        std::fabs(rel.q.c - ns->relPose.q.c) > 1e-6f) {
      DetachShape(*ns);
      AttachShape(*ns);
    }
  }
}

void Physics2DSystem::StepPhysics(float dt) {
  if (!m_World || dt <= 0) return;
  FindContactsOfChangedBodies();
  m_Triggers.PrepareForStep();
  m_World->SetGravity(b2Vec2(0, Project().gravity2D));
  m_World->Step(dt, kVelocityIterations, kPositionIterations);
  m_MovesSinceStep = 0;
  m_LastStep = dt;
  m_Solids.Refresh(*m_World);
  m_Solids.AfterStep();
  WakeRestingTouchedByMovers();
  // Resting bodies first, from the record alone: most of a full bin rests.
  for (auto& nb : m_Bodies)
    if (!nb->resting && nb->bullet && nb->body->GetType() == b2_dynamicBody && nb->body->IsAwake())
      SweepBullet(*nb);
}

void Physics2DSystem::WriteBackFromPhysics() {
  for (auto& nb : m_Bodies) {
    if (nb->resting) continue;  // static while it rests
    const b2Body& body = *nb->body;
    if (body.GetType() == b2_staticBody) continue;
    const b2Vec2& p = body.GetPosition();
    float angle = body.GetAngle();
    if (p.x == nb->writtenPos.x && p.y == nb->writtenPos.y && angle == nb->writtenAngle) continue;
    Transform& t = nb->object->GetTransform();
    Quat q = nb->tilted ? nb->tilt * ZRotation(angle) : ZRotation(angle);
    t.SetPositionAndRotation({p.x, p.y, nb->z}, q);
    nb->writtenVersion = t.Version();
    nb->writtenPos = p;
    nb->writtenAngle = angle;
  }
}

void Physics2DSystem::DeliverPhysicsReports() { m_Triggers.Deliver(); }

size_t Physics2DSystem::AwakeBodyCount() const {
  size_t n = 0;
  for (const auto& nb : m_Bodies) n += nb->body->GetType() != b2_staticBody && nb->body->IsAwake();
  return n;
}

// ---------------------------------------------------------------- Box2D callbacks

void Physics2DSystem::BeginContact(b2Contact* contact) {
  NativeShape2D *sa, *sb;
  if (TriggerShapes(*contact, sa, sb)) m_Triggers.Begin(sa, sb);
}

void Physics2DSystem::EndContact(b2Contact* contact) {
  NativeShape2D *sa, *sb;
  if (TriggerShapes(*contact, sa, sb)) m_Triggers.End(sa, sb);
}

bool Physics2DSystem::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const NativeShape2D* sa = ShapeOf(a);
  const NativeShape2D* sb = ShapeOf(b);
  // A fixture without a shape record collides with everything. The layer test covers triggers too,
  // so layers that do not collide produce no trigger reports.
  if (!sa || !sb) return true;
  return Project().LayersCollide(sa->object->Layer(), sb->object->Layer());
}

}  // namespace pf
