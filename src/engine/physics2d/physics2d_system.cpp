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
#include "engine/physics2d/shapes2d.h"
#include "engine/runtime/engine.h"

namespace pf {
namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr size_t kSolverScratchBytes = 128 * 1024;
constexpr size_t kContactChunkBytes = 16 * 1024;  // Box2D's block allocator chunk
constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;

NativeShape2D* ShapeOf(b2Fixture* f) { return reinterpret_cast<NativeShape2D*>(f->GetUserData().pointer); }

b2BodyType ToBox2D(BodyType2D type) {
  switch (type) {
    case BodyType2D::Kinematic:
      return b2_kinematicBody;
    case BodyType2D::Static:
      return b2_staticBody;
    case BodyType2D::Dynamic:
    default:
      return b2_dynamicBody;
  }
}

// The planar part of a world rotation: the angle about z and, when the
// object is also turned about x or y, that remaining tilt (q = tilt * qz).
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

Rigidbody2D* FindBodyFor(const Collider2D& c) { return NearestEnabledBody<Rigidbody2D>(c.Owner()); }

// The two engine shapes of a contact in which either fixture is a trigger.
bool TriggerShapes(b2Contact& contact, NativeShape2D*& a, NativeShape2D*& b) {
  b2Fixture* fa = contact.GetFixtureA();
  b2Fixture* fb = contact.GetFixtureB();
  if (!fa->IsSensor() && !fb->IsSensor()) return false;
  a = ShapeOf(fa);
  b = ShapeOf(fb);
  return a && b;
}

class WakeCallback final : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* fixture) override {
    b2Body* body = fixture->GetBody();
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
    return true;
  }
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
}

Physics2DSystem::~Physics2DSystem() { Shutdown(); }

// The load filled the world and used up the headroom: play gets it back.
void Physics2DSystem::AfterSceneLoad() { ReserveBox2DHeadroom(); }

void Physics2DSystem::ReleaseWorld() {
  m_Solids.Clear();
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
  NativeBody2D* nb = rb.native;
  if (!nb) {
    nb = &MakeRecord(m_AllBodies, rb);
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
  }
  nb->inWorld = true;
  m_Bodies.Add(nb);
  ApplySettings(*nb);
  Teleport(*nb);
  GeometryChanged(*nb->body);

  // Colliders that entered the world before this body existed (a body added
  // at run time) now ride on it.
  ForEachColliderBelow<Collider2D>(*nb->object, [&](Collider2D& col) {
    if (col.native && col.native->inWorld && !col.native->body && FindBodyFor(col) == &rb) {
      DetachShape(*col.native);
      AttachShape(*col.native);
    }
  });
}

void Physics2DSystem::BodyDisabled(Rigidbody2D& rb) {
  NativeBody2D* nb = rb.native;
  if (!nb || !nb->inWorld) return;
  assert(m_Bodies.Contains(*nb) && "a body in the world is listed as simulated");
  // Fires EndContact for every trigger the body is in: the exits are queued.
  nb->body->SetEnabled(false);
  GeometryChanged(*nb->body);
  m_Bodies.Remove(*nb);
  nb->inWorld = false;
}

void Physics2DSystem::BodyDestroyed(Rigidbody2D& rb) {
  NativeBody2D* nb = rb.native;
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
  if (type != nb.appliedType) {
    body.SetType(ToBox2D(rb.bodyType));
    nb.appliedType = type;
    massDirty = true;
    m_Solids.MarkDirty();  // it may have joined or left the solid geometry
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
  nb.appliedMass = nb.component->mass;
  if (body.GetType() != b2_dynamicBody) return;
  // Box2D derives mass from the fixtures' density; the body's own mass
  // wins, and the densities only share out the inertia.
  body.ResetMassData();
  b2MassData md;
  body.GetMassData(&md);
  float mass = std::max(nb.component->mass, 1e-4f);
  float c2 = b2Dot(md.center, md.center);
  float centralI = md.I - md.mass * c2;
  md.I = (md.mass > 0 && centralI > 1e-12f) ? centralI * (mass / md.mass) + mass * c2 : 0.0f;
  md.mass = mass;
  body.SetMassData(&md);
}

void Physics2DSystem::UpdateSweepRadius(NativeBody2D& nb) {
  float r = 0;
  for (b2Fixture* f = nb.body->GetFixtureList(); f; f = f->GetNext())
    if (!f->IsSensor()) r = r == 0 ? FixtureExtent(*f) : std::min(r, FixtureExtent(*f));
  nb.sweepRadius = r;
}

// ---------------------------------------------------------------- colliders

void Physics2DSystem::ColliderEnabled(Collider2D& c) {
  if (!m_World) return;
  NativeShape2D* ns = c.native;
  if (!ns) {
    ns = &MakeRecord(m_AllShapes, c);
    ns->serial = c.CreationSerial();
    ns->pairs.reserve(4);
  }
  if (ns->inWorld) return;
  AttachShape(*ns);
}

void Physics2DSystem::ColliderDisabled(Collider2D& c) {
  if (c.native && c.native->inWorld) DetachShape(*c.native);
}

void Physics2DSystem::ColliderDestroyed(Collider2D& c) {
  NativeShape2D* ns = c.native;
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
  if (rb && rb->native) {
    NativeBody2D& nb = *rb->native;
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
  BuildColliderFixtures(c, *host, rel, scale, reinterpret_cast<uintptr_t>(&ns), ns.fixtures);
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
  b2Body* host = ns.body ? ns.body->body : ns.ownBody;
  GeometryChanged(*host);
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
    if (nb->inWorld && !nb->component->IsLive() && nb->shapes.empty()) BodyDisabled(*nb->component);
  }
}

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

void Physics2DSystem::GeometryChanged(const b2Body& host) {
  if (host.GetType() != b2_dynamicBody) m_Solids.MarkDirty();
}

void Physics2DSystem::WakeBodiesAround(const NativeShape2D& ns) {
  // A static collider moved onto sleeping bodies must wake them, or Box2D
  // would not look at those contacts.
  WakeCallback wake;
  for (b2Fixture* f : ns.fixtures) {
    const b2Body* host = f->GetBody();
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, host->GetTransform(), 0);
    m_World->QueryAABB(&wake, box);
  }
}

// ---------------------------------------------------------------- the step

void Physics2DSystem::SyncToPhysics() {
  if (!m_World) return;
  for (auto& nb : m_Bodies) {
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
  m_Triggers.PrepareForStep();
  m_World->SetGravity(b2Vec2(0, Project().gravity2D));
  m_World->Step(dt, kVelocityIterations, kPositionIterations);
  m_LastStep = dt;
  m_Solids.Refresh(*m_World);
  m_Solids.AfterStep();
  for (auto& nb : m_Bodies)
    if (nb->bullet && nb->body->GetType() == b2_dynamicBody && nb->body->IsAwake()) SweepBullet(*nb);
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

void Physics2DSystem::WriteBackFromPhysics() {
  for (auto& nb : m_Bodies) {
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
  if (!sa || !sb) return true;
  return Project().LayersCollide(sa->object->Layer(), sb->object->Layer());
}

}  // namespace pf
