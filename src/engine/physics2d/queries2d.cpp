// Circle overlaps and ray casts against the 2D world.
#include <algorithm>
#include <cmath>

#include "core/object/world.h"
#include "core/project.h"
#include "engine/physics2d/physics2d_system.h"
#include "engine/runtime/system_factories.h"

namespace pf {
namespace {

// Ray casts without a length limit still need an end point for Box2D.
constexpr float kUnlimitedRay = 1e6f;
constexpr size_t kOverlapReserve = 64;  // results kept without growing

// A fixture with no shape record is refused, and so is one whose object's layer is outside the
// mask. Trigger colliders count only while the project's queriesHitTriggers is on. The three
// callbacks below share this test, so overlaps and ray casts agree on what can be hit.
bool Accepts(const NativeShape2D* s, const b2Fixture* f, LayerMask mask) {
  if (!s || !mask.Contains(s->object->Layer())) return false;
  return !f->IsSensor() || Project().queriesHitTriggers;
}

class OverlapCallback final : public b2QueryCallback {
 public:
  OverlapCallback(const b2CircleShape& circle, LayerMask mask, uint32_t stamp, std::vector<Collider2D*>& out)
      : m_Circle(circle), m_Mask(mask), m_Stamp(stamp), m_Out(out) {
    // The circle's centre is already in world coordinates (m_p), so its own transform must stay
    // the identity.
    m_At.SetIdentity();
  }
  bool ReportFixture(b2Fixture* fixture) override {
    NativeShape2D* s = ShapeOf(fixture);
    // A collider may own several fixtures, each reported on its own; the stamp lists it once per
    // query. Returning true goes on with the search.
    if (!Accepts(s, fixture, m_Mask) || s->queryStamp == m_Stamp) return true;
    // The tree reports fixtures by their enlarged boxes, so the shapes themselves must be tested
    // before this counts as a hit.
    if (!b2TestOverlap(&m_Circle, 0, fixture->GetShape(), 0, m_At, fixture->GetBody()->GetTransform()))
      return true;
    // Stamped only after a real hit: if one fixture of a collider misses, its next one still gets
    // its chance.
    s->queryStamp = m_Stamp;
    m_Out.push_back(s->component);
    return true;
  }

 private:
  const b2CircleShape& m_Circle;
  LayerMask m_Mask;
  uint32_t m_Stamp;
  std::vector<Collider2D*>& m_Out;
  b2Transform m_At;
};

class RayCallback final : public b2RayCastCallback {
 public:
  explicit RayCallback(LayerMask mask) : m_Mask(mask) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                      float fraction) override {
    NativeShape2D* s = ShapeOf(fixture);
    // To Box2D, -1 means "pass through": the ray keeps its length, so a refused collider cannot
    // hide one behind it.
    if (!Accepts(s, fixture, m_Mask)) return -1;
    // Equal fractions: the earlier-made collider wins, so the answer does
    // not depend on the tree's visiting order.
    if (!best || fraction < bestFraction || (fraction == bestFraction && s->serial < best->serial)) {
      best = s;
      bestFraction = fraction;
      bestPoint = point;
      bestNormal = normal;
    }
    // Cuts the ray off at this hit, so farther fixtures need no more visits.
    return fraction;
  }
  NativeShape2D* best = nullptr;
  float bestFraction = 1;
  b2Vec2 bestPoint{0, 0};
  b2Vec2 bestNormal{0, 0};

 private:
  LayerMask m_Mask;
};

// A ray that starts inside a collider hits it at its origin.
class StartInsideCallback final : public b2QueryCallback {
 public:
  StartInsideCallback(b2Vec2 point, LayerMask mask) : m_Point(point), m_Mask(mask) {}
  bool ReportFixture(b2Fixture* fixture) override {
    NativeShape2D* s = ShapeOf(fixture);
    if (!Accepts(s, fixture, m_Mask) || !fixture->TestPoint(m_Point)) return true;
    // With several colliders around the origin, the earliest made wins, as in RayCallback.
    if (!best || s->serial < best->serial) best = s;
    return true;
  }
  NativeShape2D* best = nullptr;

 private:
  b2Vec2 m_Point;
  LayerMask m_Mask;
};

}  // namespace

int Physics2DSystem::OverlapCircleAll(Vec2 center, float radius, LayerMask mask,
                                      std::vector<Collider2D*>& out) {
  out.clear();
  // Written as !(radius >= 0) so that a NaN radius is refused along with negative ones. An
  // infinity or NaN in any of the three values makes the sum non-finite. The list is already
  // cleared, so the caller gets an empty result.
  if (!m_World || !(radius >= 0) || !std::isfinite(center.x + center.y + radius)) return 0;
  // Callers keep their result list: one allocation on first use, not a
  // chain of growths through the first big hit.
  if (out.capacity() < kOverlapReserve) out.reserve(kOverlapReserve);
  b2CircleShape circle;
  circle.m_p.Set(center.x, center.y);
  // A radius of 0 is accepted and asks what lies at the point.
  circle.m_radius = std::max(radius, 1e-6f);
  b2AABB box;
  box.lowerBound.Set(center.x - radius, center.y - radius);
  box.upperBound.Set(center.x + radius, center.y + radius);
  // The new stamp differs from the one the last query left on the shapes, so no collider is taken
  // for already listed.
  OverlapCallback callback(circle, mask, ++m_QueryStamp, out);
  m_World->QueryAABB(&callback, box);
  // Box2D's visiting order depends on the tree's layout; sorting by creation gives callers a
  // stable order.
  std::sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) {
    return detail::Lifecycle::CreationSerial(*a) < detail::Lifecycle::CreationSerial(*b);
  });
  return static_cast<int>(out.size());
}

RaycastHit2D Physics2DSystem::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  RaycastHit2D hit;
  // Unit length makes the fraction below convert straight to a distance. A zero direction gives no
  // hit.
  Vec2 dir = direction.Normalized();
  if (!m_World || dir.SqrLength() == 0 || !std::isfinite(origin.x + origin.y)) return hit;
  // A distance that is zero, negative, infinite or NaN means no limit; 2e6 is cut to 1e6 as well.
  float length =
      (distance <= 0 || !std::isfinite(distance) || distance > kUnlimitedRay) ? kUnlimitedRay : distance;
  b2Vec2 p1(origin.x, origin.y);
  b2Vec2 p2(origin.x + dir.x * length, origin.y + dir.y * length);

  // Box2D's ray casts do not report a shape the ray starts in, so the origin is looked up first,
  // with a box shrunk to that point.
  StartInsideCallback inside(p1, mask);
  b2AABB point;
  point.lowerBound = p1;
  point.upperBound = p1;
  m_World->QueryAABB(&inside, point);
  if (inside.best) {
    hit.collider = inside.best->component;
    hit.point = origin;
    // No surface was crossed, so the normal points back along the ray.
    hit.normal = -dir;
    hit.distance = 0;
    return hit;
  }

  RayCallback ray(mask);
  m_World->RayCast(&ray, p1, p2);
  if (!ray.best) return hit;
  hit.collider = ray.best->component;
  hit.point = {ray.bestPoint.x, ray.bestPoint.y};
  hit.normal = {ray.bestNormal.x, ray.bestNormal.y};
  // The fraction is of the whole ray: a hit at 0.25 of a ray 8 long is 2 away.
  hit.distance = ray.bestFraction * length;
  return hit;
}

int Physics2D::OverlapCircleAll(Vec2 center, float radius, LayerMask mask, std::vector<Collider2D*>& out) {
  if (Physics2DSystem* sys = Physics2DSystem::ForCurrentWorld())
    return sys->OverlapCircleAll(center, radius, mask, out);
  // Without a system the list is still emptied, so a reused one does not keep old results.
  out.clear();
  return 0;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  if (Physics2DSystem* sys = Physics2DSystem::ForCurrentWorld())
    return sys->Raycast(origin, direction, distance, mask);
  return {};
}

std::unique_ptr<EngineSystem> CreatePhysics2DSystem() { return std::make_unique<Physics2DSystem>(); }

}  // namespace pf
