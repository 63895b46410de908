// Resting bodies: a dynamic body that has come to rest (a pearl at the bottom
// of a full collector) is taken out of the simulation and kept as a static
// obstacle where it stopped. Box2D then neither integrates it nor solves its
// contacts with the bodies around it, so a pile of thousands costs what its
// moving top costs; the bodies that land on it are held up as by any static
// collider, and the bullet sweep sees it (the sweep index's resting tree).
//
// What the rest of the engine sees:
//  - the object keeps its pose, its components and its trigger areas: its
//    pairs are held (no exit, no stays) and continue when it wakes;
//  - its component's body type is untouched; Velocity() reads zero;
//  - it wakes when it is pushed or given a velocity, when its transform is
//    set, when a collider is taken off it, and when a moving solid collider
//    (a kinematic body, a static collider carried by a moving parent or
//    placed onto it) overlaps it after a step; dynamic bodies landing on it
//    do not wake it.
// Rest and wake run between steps only: handlers are never called from
// inside Box2D's step, and SetType needs an unlocked world.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/physics2d/physics2d_system.h"

namespace pf {
namespace {

NativeBody2D* RecordOf(b2Body& body) { return reinterpret_cast<NativeBody2D*>(body.GetUserData().pointer); }

// Resting bodies whose fixtures overlap one moving fixture.
class RestingOverlap final : public b2QueryCallback {
 public:
  RestingOverlap(const b2Fixture& mover, std::vector<NativeBody2D*>& out) : m_Mover(mover), m_Out(out) {}
  bool ReportFixture(b2Fixture* fixture) override {
    NativeBody2D* nb = RecordOf(*fixture->GetBody());
    if (!nb || !nb->resting || fixture->IsSensor()) return true;
    const b2Body& moverBody = *m_Mover.GetBody();
    for (int child = 0; child < m_Mover.GetShape()->GetChildCount(); ++child) {
      if (b2TestOverlap(m_Mover.GetShape(), child, fixture->GetShape(), 0, moverBody.GetTransform(),
                        fixture->GetBody()->GetTransform())) {
        m_Out.push_back(nb);
        break;
      }
    }
    return true;
  }

 private:
  const b2Fixture& m_Mover;
  std::vector<NativeBody2D*>& m_Out;
};

}  // namespace

void Physics2DSystem::RestBody(NativeBody2D& nb) {
  assert(!m_World->IsLocked() && "bodies rest between steps");
  if (!nb.inWorld || nb.resting || nb.body->GetType() != b2_dynamicBody) return;
  for (auto& ns : nb.shapes) m_Triggers.Hold(&*ns);
  // Ends every contact of the body: trigger ends are ignored (held), and
  // the bodies it touched are woken by Box2D to meet it again as a static.
  nb.body->SetType(b2_staticBody);
  // Its broad-phase boxes were fattened for a falling body (stretched along
  // its last moves) and a static one never shrinks them: every body landing
  // near it would keep a contact with it. Taking the body out and back in
  // gives it boxes that fit where it lies.
  nb.body->SetEnabled(false);
  nb.body->SetEnabled(true);
  nb.resting = true;
  m_Resting.Add(&nb);
  m_Solids.AddResting(*nb.body, nb.restProxies);
  nb.prevPos = nb.body->GetPosition();
  nb.prevAngle = nb.body->GetAngle();
  nb.prevCenter = nb.body->GetWorldCenter();
  m_ContactsToFind = true;
}

void Physics2DSystem::EndRest(NativeBody2D& nb) {
  assert(nb.resting && m_Resting.Contains(nb) && "only a resting body ends its rest");
  m_Solids.RemoveResting(nb.restProxies);
  m_Resting.Remove(nb);
  nb.resting = false;
  nb.body->SetType(b2_dynamicBody);
  ApplyMass(nb);  // SetType gave it the fixtures' mass
  nb.body->SetAwake(true);
  m_ContactsToFind = true;
}

void Physics2DSystem::WakeBody(NativeBody2D& nb) {
  assert(!m_World->IsLocked() && "bodies wake between steps");
  if (!nb.resting) return;
  EndRest(nb);
  for (auto& ns : nb.shapes) m_Triggers.Rejoin(&*ns);
}

bool Physics2DSystem::IsInsideArea(const NativeBody2D& nb, const NativeShape2D& area) const {
  for (const auto& ns : nb.shapes)
    if (m_Triggers.IsInside(&area, &*ns)) return true;
  return false;
}

namespace {
// Calls `f(d, normal, otherFixture)` for every touching solid contact point
// of the body, d being the point less the body's centre.
template <class F>
void ForEachSolidTouch(b2Body& body, F f) {
  const b2Vec2 c = body.GetWorldCenter();
  for (b2ContactEdge* e = body.GetContactList(); e; e = e->next) {
    b2Contact& contact = *e->contact;
    if (!contact.IsTouching() || !contact.IsEnabled()) continue;
    b2Fixture* a = contact.GetFixtureA();
    b2Fixture* b = contact.GetFixtureB();
    b2Fixture* other = a->GetBody() == &body ? b : a;
    if (a->IsSensor() || b->IsSensor() || contact.GetManifold()->pointCount == 0) continue;
    b2WorldManifold m;
    contact.GetWorldManifold(&m);
    for (int i = 0; i < contact.GetManifold()->pointCount; ++i)
      if (f(m.points[i] - c, m.normal, *other)) return;
  }
}

// Calls `f(otherFixture, depth)` for every solid fixture the body overlaps,
// depth its deepest point, from the poses as they are now: a contact the
// step has just made (a fast body that landed in it) has no manifold until
// the next step.
template <class F>
void ForEachOverlapNow(b2Body& body, F f) {
  for (b2ContactEdge* e = body.GetContactList(); e; e = e->next) {
    b2Contact& contact = *e->contact;
    const b2Fixture* a = contact.GetFixtureA();
    const b2Fixture* b = contact.GetFixtureB();
    if (a->IsSensor() || b->IsSensor() || !contact.IsEnabled()) continue;
    const b2Transform& xfA = a->GetBody()->GetTransform();
    const b2Transform& xfB = b->GetBody()->GetTransform();
    b2Manifold manifold;
    contact.Evaluate(&manifold, xfA, xfB);
    if (manifold.pointCount == 0) continue;
    b2WorldManifold m;
    m.Initialize(&manifold, xfA, a->GetShape()->m_radius, xfB, b->GetShape()->m_radius);
    float depth = 0;
    for (int i = 0; i < manifold.pointCount; ++i) depth = std::max(depth, -m.separations[i]);
    f(a->GetBody() == &body ? *b : *a, depth);
  }
}
}  // namespace

bool Physics2DSystem::IsHeldUp(const NativeBody2D& nb) const {
  // Held up: something below its centre carries it, and it cannot roll off
  // either way, because a contact on that side blocks the way: under it,
  // beside it (a neighbour in the same row, a wall), or above it to that side
  // (rolling off begins sideways, into that neighbour). A body wedged between
  // two a little below its middle is held up too. What it lies on flat (a floor, a box, an edge) holds it on
  // both sides at once. One balanced on the top of another with nothing beside it is not held up.
  const float reach = nb.sweepRadius > 0 ? nb.sweepRadius : 0.1f;
  bool under = false, left = false, right = false, flat = false;
  ForEachSolidTouch(*nb.body, [&](b2Vec2 d, b2Vec2 normal, const b2Fixture& other) {
    const bool round = other.GetShape()->GetType() == b2Shape::e_circle;
    if (d.y > 0.9f * reach) return false;  // straight above it: blocks no roll
    if (d.y < 0) under = true;             // below its centre: it pushes up
    if (!round && d.y < -0.3f * reach && std::fabs(normal.y) > 0.7f) flat = true;
    if (d.x < -0.2f * reach) left = true;
    if (d.x > 0.2f * reach) right = true;
    return flat || (under && left && right);
  });
  return flat || (under && left && right);
}

float Physics2DSystem::DeepestOverlap(const NativeBody2D& nb) const {
  float deepest = 0;
  ForEachOverlapNow(*nb.body, [&](const b2Fixture&, float depth) { deepest = std::max(deepest, depth); });
  return deepest;
}

void Physics2DSystem::WakeRestingOverlappedBy(const NativeBody2D& nb, float deeperThan) {
  assert(!m_World->IsLocked() && "bodies wake between steps");
  // Gathered first: waking a body ends its contacts, this list among them.
  m_ToWake.clear();
  ForEachOverlapNow(*nb.body, [&](const b2Fixture& other, float depth) {
    NativeBody2D* o = RecordOf(*const_cast<b2Body*>(other.GetBody()));
    if (o && o->resting && depth > deeperThan &&
        std::find(m_ToWake.begin(), m_ToWake.end(), o) == m_ToWake.end())
      m_ToWake.push_back(o);
  });
  for (NativeBody2D* o : m_ToWake) WakeBody(*o);
  m_ToWake.clear();
}

void Physics2DSystem::FindContactsOfChangedBodies() {
  if (!m_ContactsToFind) return;
  m_ContactsToFind = false;
  // Box2D makes the contacts of a body whose type changed only at the end of
  // the next step, so they would begin a step late: a woken body would miss
  // the areas it is in for a step, and what rests on a new static would sink
  // for one. Finding them now lets the coming step begin them.
  const_cast<b2ContactManager&>(m_World->GetContactManager()).FindNewContacts();
}

void Physics2DSystem::WakeRestingOverlapping(const b2Fixture& mover) {
  if (mover.IsSensor()) return;
  RestingOverlap query(mover, m_ToWake);
  m_World->QueryAABB(&query, mover.GetAABB(0));
  for (int child = 1; child < mover.GetShape()->GetChildCount(); ++child)
    m_World->QueryAABB(&query, mover.GetAABB(child));
}

void Physics2DSystem::WakeRestingTouchedByMovers() {
  if (m_Resting.empty()) return;
  m_ToWake.clear();
  for (auto& nb : m_Bodies) {
    if (nb->resting) continue;  // static while it rests
    const b2Body& body = *nb->body;
    if (body.GetType() != b2_kinematicBody || !body.IsAwake()) continue;
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) WakeRestingOverlapping(*f);
  }
  for (auto& ns : m_StaticShapes) {
    if (!ns->driven) continue;
    for (const b2Fixture* f : ns->fixtures) WakeRestingOverlapping(*f);
  }
  for (NativeBody2D* nb : m_ToWake) WakeBody(*nb);
  m_ToWake.clear();
}

}  // namespace pf
