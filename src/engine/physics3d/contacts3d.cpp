/*
 * Turns the contact points left by a simulation step into enter reports, in two phases. Gather
 * sorts and groups the points into pairs, compares them with the pairs of the step before and
 * queues the new ones; Deliver then hands the queue to both sides. A queued pair refers to its
 * points by index, so Deliver has to run before the next Gather, which empties both lists. Forget
 * must run before a collider's record is freed, since the lists hold plain pointers to it.
 */
#include "engine/physics3d/contacts3d.h"

#include <algorithm>

#include "core/object/world.h"
#include "engine/physics/report_delivery.h"
#include "engine/physics3d/bt_convert.h"
#include "engine/physics3d/native3d.h"

namespace pf {
namespace {

// Velocity saved before the solver ran, so a report shows the approach and not the bounce; a
// collider without a body counts as still.
Vec3 VelocityOf(const NativeCollider3D& c) { return c.body ? FromBt(c.body->stepStartVelocity) : Vec3{}; }

// The objects a report goes to: the collider's, and its body's if that is
// another one.
SceneObject* BodyObjectIfOther(const NativeCollider3D& c) {
  if (!c.body || c.body->object == c.object) return nullptr;
  return c.body->object;
}

}  // namespace

ContactReports3D::ContactReports3D() {
  m_Raw.reserve(1024);
  m_Current.reserve(512);
  m_Previous.reserve(512);
  m_Enters.reserve(256);
  m_Points.reserve(1024);
  m_Flipped.reserve(256);
}

void ContactReports3D::Gather(btDispatcher& dispatcher) {
  m_Raw.clear();
  uint32_t seq = 0;
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > 0) continue;
      NativeCollider3D* c0 = ColliderAt(o0, pt.m_index0);
      NativeCollider3D* c1 = ColliderAt(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      RawPoint r;
      r.seq = seq++;
      // Ordering by serial gives a pair the same key whichever way round Bullet stores it. With
      // serials 9 and 4 for body0 and body1, a is 4 and b is 9, and the normal, which ran from 4
      // toward 9, is negated to run from b toward a.
      bool zeroFirst = c0->serial < c1->serial;
      r.ca = zeroFirst ? c0 : c1;
      r.cb = zeroFirst ? c1 : c0;
      r.a = r.ca->serial;
      r.b = r.cb->serial;
      Vec3 n = FromBt(pt.m_normalWorldOnB);  // from body1 toward body0
      r.point.normal = zeroFirst ? n : -n;
      r.point.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
      r.point.separation = pt.getDistance();
      m_Raw.push_back(r);
    }
  }
  std::sort(m_Raw.begin(), m_Raw.end(), [](const RawPoint& x, const RawPoint& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    // std::sort is not stable; seq keeps the points of a pair in manifold order.
    return x.seq < y.seq;
  });

  m_Current.clear();
  m_Points.clear();
  for (size_t i = 0; i < m_Raw.size();) {
    const RawPoint& r = m_Raw[i];
    Pair p{r.a, r.b, r.ca, r.cb, r.ca->trigger || r.cb->trigger, static_cast<int>(m_Points.size()), 0};
    for (; i < m_Raw.size() && m_Raw[i].a == p.a && m_Raw[i].b == p.b; ++i) {
      if (!p.trigger) m_Points.push_back(m_Raw[i].point);
    }
    // Trigger pairs store no points and get 0; a solid pair with three points after four stored
    // ones has first 4 and count 7 - 4 = 3.
    p.count = static_cast<int>(m_Points.size()) - p.first;
    m_Current.push_back(p);
  }

  m_Enters.clear();
  // Both lists are sorted by the same key, so k only moves forward. With (1,2) and (3,4) before
  // and (1,2) and (2,5) now, the second pair stops at (3,4), is not equal to it, and becomes an
  // enter.
  size_t k = 0;
  for (const Pair& p : m_Current) {
    while (k < m_Previous.size() && Less(m_Previous[k], p)) ++k;
    bool wasTouching = k < m_Previous.size() && !Less(p, m_Previous[k]);
    if (!wasTouching) m_Enters.push_back(p);
  }
  m_Previous.swap(m_Current);
}

void ContactReports3D::Deliver() {
  for (size_t i = 0; i < m_Enters.size(); ++i) {
    Pair p = m_Enters[i];
    // A handler may have taken one side out of the world meanwhile.
    if (!p.ca || !p.cb || !p.ca->inWorld || !p.cb->inWorld) continue;
    if (p.trigger) {
      SendTrigger(*p.ca, *p.cb);
      SendTrigger(*p.cb, *p.ca);
    } else {
      SendCollision(p);
    }
  }
  m_Enters.clear();
}

void ContactReports3D::SendCollision(const Pair& p) {
  Collision forA;
  forA.collider = p.cb->component;
  forA.rigidbody = p.cb->body ? p.cb->body->component : nullptr;
  forA.thisCollider = p.ca->component;
  // Borrowed storage: the next Gather overwrites it, and m_Flipped is reused by the next solid
  // pair, so a handler must copy what it keeps.
  forA.contacts = m_Points.data() + p.first;
  forA.contactCount = p.count;
  // Own minus other: with A moving at 3 along x and B still, A is told 3 and B is told -3.
  forA.relativeVelocity = VelocityOf(*p.ca) - VelocityOf(*p.cb);
  SceneObject& objA = *p.ca->object;
  SceneObject* bodyA = BodyObjectIfOther(*p.ca);
  SceneObject& objB = *p.cb->object;
  SceneObject* bodyB = BodyObjectIfOther(*p.cb);
  SendCollisionTo(objA, forA);
  if (bodyA) SendCollisionTo(*bodyA, forA);

  m_Flipped.clear();
  for (int i = 0; i < p.count; ++i) {
    ContactPoint c = m_Points[p.first + i];
    c.normal = -c.normal;
    m_Flipped.push_back(c);
  }
  Collision forB;
  forB.collider = p.ca->component;
  forB.rigidbody = p.ca->body ? p.ca->body->component : nullptr;
  forB.thisCollider = p.cb->component;
  forB.contacts = m_Flipped.data();
  forB.contactCount = p.count;
  forB.relativeVelocity = -forA.relativeVelocity;
  SendCollisionTo(objB, forB);
  if (bodyB) SendCollisionTo(*bodyB, forB);
}

void ContactReports3D::SendCollisionTo(SceneObject& obj, const Collision& c) {
  DeliverToLiveComponents(obj, "OnCollisionEnter", [&](Component& comp) { comp.OnCollisionEnter(c); });
}

void ContactReports3D::SendTrigger(NativeCollider3D& self, NativeCollider3D& other) {
  Collider& otherCollider = *other.component;
  auto send = [&](SceneObject& obj) {
    DeliverToLiveComponents(obj, "OnTriggerEnter",
                            [&](Component& comp) { comp.OnTriggerEnter(otherCollider); });
  };
  SceneObject* bodyObj = BodyObjectIfOther(self);
  send(*self.object);
  if (bodyObj) send(*bodyObj);
}

void ContactReports3D::Forget(const NativeCollider3D* collider) {
  auto gone = [collider](const Pair& p) { return p.ca == collider || p.cb == collider; };
  // Without its old pairs, a collider that comes back still overlapping is reported as an enter
  // again.
  m_Previous.erase(std::remove_if(m_Previous.begin(), m_Previous.end(), gone), m_Previous.end());
  // Pending enters are only marked: Deliver may be walking them right now.
  for (Pair& p : m_Enters)
    if (gone(p)) p.ca = p.cb = nullptr;
}

void ContactReports3D::Clear() {
  m_Raw.clear();
  m_Current.clear();
  m_Previous.clear();
  m_Enters.clear();
  m_Points.clear();
  m_Flipped.clear();
}

}  // namespace pf
