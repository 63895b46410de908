#pragma once
// Collision and trigger reports of the 3D world.
//
// After each step the manifolds Bullet kept are read; only points with
// distance <= 0 count (Bullet also keeps near misses). Points are grouped per
// pair of colliders (the child shapes of a compound tell which collider
// touched). A pair that touches now and did not at the previous step is an
// enter: a collision report (solid pairs, with their contact points in
// Bullet's manifold order, the first point first) or a trigger report (either
// side a trigger). Reports go to both sides, in the order of the pairs'
// creation serials, so two runs deliver the same reports in the same order.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "core/physics/physics3d.h"

namespace pf {

struct NativeCollider3D;
class SceneObject;

class ContactReports3D {
 public:
  ContactReports3D();
  void Gather(btDispatcher& dispatcher);
  void Deliver();
  // A collider left the world: it starts afresh when it comes back.
  void Forget(const NativeCollider3D* collider);
  void Clear();
  size_t TouchingPairCount() const { return m_Previous.size(); }

 private:
  struct RawPoint {
    uint64_t a, b;
    uint32_t seq;
    NativeCollider3D* ca;
    NativeCollider3D* cb;
    ContactPoint point;  // normal from b toward a
  };
  struct Pair {
    uint64_t a, b;
    NativeCollider3D* ca;
    NativeCollider3D* cb;
    bool trigger;
    int first, count;
  };
  static bool Less(const Pair& x, const Pair& y) { return x.a < y.a || (x.a == y.a && x.b < y.b); }
  void SendCollision(const Pair& p);
  static void SendTrigger(NativeCollider3D& self, NativeCollider3D& other);
  static void SendCollisionTo(SceneObject& obj, const Collision& c);

  std::vector<RawPoint> m_Raw;
  std::vector<Pair> m_Current, m_Previous, m_Enters;
  std::vector<ContactPoint> m_Points;   // seen from pair side a
  std::vector<ContactPoint> m_Flipped;  // the same, seen from side b
};

}  // namespace pf
