// Ray casts, sphere overlaps and layer look-ups against the 3D world.
#include <algorithm>
#include <cmath>

#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "core/project.h"
#include "engine/physics3d/bt_convert.h"
#include "engine/physics3d/pair_filter3d.h"
#include "engine/physics3d/physics3d_system.h"
#include "engine/runtime/system_factories.h"

namespace pf {
namespace {
// Answers ray casts and sphere overlaps against Bullet's world. Physics::Raycast and
// Physics::OverlapSphere look up the current world's system and give an empty result when there is
// none. The system checks its arguments, adds pending bodies to Bullet, then runs a query whose
// callback receives the candidate hits. Both callbacks turn a Bullet object or shape back into a
// NativeCollider3D and pass it through Accepts, so the layer and trigger rules are the same for
// both queries.
constexpr size_t kOverlapReserve = 64;  // results kept without growing

// UseGlobal defers to the project setting; of the other values, only Collide lets triggers
// through.
bool HitsTriggers(QueryTriggers t) {
  return t == QueryTriggers::UseGlobal ? Project().queriesHitTriggers : t == QueryTriggers::Collide;
}

// The null test comes first because callers hand over their collider look-up unchecked. The layer
// is read from the collider's object at query time.
bool Accepts(const NativeCollider3D* nc, LayerMask mask, bool triggers) {
  if (!nc || !nc->inWorld || !nc->component) return false;
  if (nc->trigger && !triggers) return false;
  return mask.Contains(nc->object->Layer());
}

class RayCallback final : public btCollisionWorld::RayResultCallback {
 public:
  RayCallback(LayerMask mask, bool triggers) : m_Mask(mask), m_Triggers(triggers) {}
  // Let every object through here: one Bullet object can hold several colliders, so
  // addSingleResult decides for each collider.
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound, Bullet reports the child's index in m_triangleIndex; with no shape info, -1
    // is passed on.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    NativeCollider3D* nc = ColliderAt(r.m_collisionObject, child);
    // Returning the unchanged fraction leaves the ray at its present length, so a rejected
    // collider does not hide those behind it.
    if (!Accepts(nc, m_Mask, m_Triggers)) return m_closestHitFraction;
    // Equal distances: the earlier-made collider wins, whatever order the
    // tree visits them in.
    if (best && (r.m_hitFraction > m_closestHitFraction ||
                 (r.m_hitFraction == m_closestHitFraction && nc->serial > best->serial)))
      return m_closestHitFraction;
    // With best at 0.5, a hit at 0.3 replaces it, and one at 0.5 does so only if its serial is not
    // higher.
    best = nc;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    // A local normal is turned by the basis alone; the object's position must not shift a
    // direction.
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }
  NativeCollider3D* best = nullptr;
  btVector3 normal{0, 0, 0};

 private:
  LayerMask m_Mask;
  bool m_Triggers;
};

class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const btCollisionObject& probe, LayerMask mask, bool triggers, uint32_t stamp,
                  std::vector<Collider*>& out)
      : m_Probe(probe), m_Mask(mask), m_Triggers(triggers), m_Stamp(stamp), m_Out(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    int tag = obj->getUserIndex();
    return tag == PairFilter3D::kBodyTag || tag == PairFilter3D::kColliderTag;
  }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    // Bullet may pass the pair in either order, so the probe is recognised by address.
    bool probeIsA = a->getCollisionObject() == &m_Probe;
    const btCollisionObjectWrapper* other = probeIsA ? b : a;
    int index = probeIsA ? indexB : indexA;
    // The wrapper of a compound's child carries the child's shape itself.
    auto* nc = static_cast<NativeCollider3D*>(other->getCollisionShape()->getUserPointer());
    if (!nc) nc = ColliderAt(other->getCollisionObject(), index);
    // One collider can produce several contact points; the stamp lets only the first of them add
    // it to the results.
    if (!Accepts(nc, m_Mask, m_Triggers) || nc->queryStamp == m_Stamp) return 0;
    nc->queryStamp = m_Stamp;
    m_Out.push_back(nc->component);
    return 0;
  }

 private:
  const btCollisionObject& m_Probe;
  LayerMask m_Mask;
  bool m_Triggers;
  uint32_t m_Stamp;
  std::vector<Collider*>& m_Out;
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool Physics3DSystem::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                              QueryTriggers triggers) {
  // Cleared before the checks, so a refused or missed cast leaves no old hit behind.
  hit = {};
  Vec3 dir = ray.direction.Normalized();
  // Written as !(maxDistance > 0) so that NaN is refused too.
  if (!m_World || dir.SqrLength() == 0 || !Finite(ray.origin) || !(maxDistance > 0)) return false;
  AddPendingBodies();
  // No length limit: the ray still needs an end, so it ends beyond
  // everything in the world.
  btVector3 lo, hi;
  m_Broadphase->getBroadphaseAabb(lo, hi);
  btVector3 origin = ToBt(ray.origin);
  // No point of the box is farther than the distance to one corner plus the diagonal. With lo
  // (0,0,0), hi (3,4,0) and origin (0,0,-10), reach is 10 + 5 + 1 = 16; a maxDistance of 100 is
  // then cut to 16, while 8 stays 8.
  float reach = (origin - lo).length() + (hi - lo).length() + 1;
  float length = std::isfinite(maxDistance) ? std::min(maxDistance, reach) : reach;
  btVector3 to = origin + ToBt(dir) * length;
  RayCallback callback(mask, HitsTriggers(triggers));
  m_World->rayTest(origin, to, callback);
  if (!callback.best) return false;
  hit.collider = callback.best->component;
  // The fraction is relative to the shortened length, not to maxDistance: 0.25 of 16 is 4 units.
  hit.distance = callback.m_closestHitFraction * length;
  hit.point = ray.origin + dir * hit.distance;
  hit.normal = FromBt(callback.normal.length2() > 0 ? callback.normal.normalized() : callback.normal);
  return true;
}

int Physics3DSystem::OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                                   QueryTriggers triggers) {
  out.clear();
  // Zero radius is allowed; negative, NaN and infinite ones return nothing.
  if (!m_World || !(radius >= 0) || !Finite(center) || !std::isfinite(radius)) return 0;
  AddPendingBodies();
  // Callers keep their result list: one allocation on first use, not a
  // chain of growths through the first big hit.
  if (out.capacity() < kOverlapReserve) out.reserve(kOverlapReserve);
  btSphereShape sphere(std::max(radius, 1e-5f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  // A new stamp per query makes marks from earlier queries stale without resetting any collider.
  OverlapCallback callback(probe, mask, HitsTriggers(triggers), ++m_QueryStamp, out);
  m_World->contactTest(&probe, callback);
  // Creation order makes the result independent of the order in which Bullet visits objects.
  // Accepts has already dropped null components, so both may be dereferenced.
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) {
    return detail::Lifecycle::CreationSerial(*a) < detail::Lifecycle::CreationSerial(*b);
  });
  return static_cast<int>(out.size());
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  if (Physics3DSystem* sys = Physics3DSystem::ForCurrentWorld())
    return sys->Raycast(ray, hit, maxDistance, mask, triggers);
  hit = {};
  return false;
}

int Physics::OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                           QueryTriggers triggers) {
  if (Physics3DSystem* sys = Physics3DSystem::ForCurrentWorld())
    return sys->OverlapSphere(center, radius, mask, out, triggers);
  out.clear();
  return 0;
}

int Physics::NameToLayer(std::string_view name) { return Project().LayerFromName(name); }

bool Physics::QueriesHitTriggers() { return Project().queriesHitTriggers; }

std::unique_ptr<EngineSystem> CreatePhysics3DSystem() { return std::make_unique<Physics3DSystem>(); }

}  // namespace pf
