/*
 * Turns a collider component into Box2D fixtures on a given body. Points are scaled, then moved
 * into the body's frame, and checked against Box2D's limits before a shape is made, since Box2D
 * asserts on degenerate ones. A collider that fails is reported and adds no fixtures, so callers
 * must cope with an empty list. The extent of a finished fixture can be measured as well.
 */
#include "engine/physics2d/shapes2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/physics/physics2d.h"

namespace pf {
namespace {

void ReportShapeError(const Collider2D& c, const char* what) {
  ReportError(std::string(c.GetType().name) + " on '" + c.Owner().Name() + "': " + what +
              "; it has no shape");
}

// Scale comes before the relative pose: point (1, 0) at scale 2 with the frame shifted by (3, 0)
// lands at (5, 0).
b2Vec2 Place(const b2Transform& rel, Vec2 scale, Vec2 p) {
  return b2Mul(rel, b2Vec2(p.x * scale.x, p.y * scale.y));
}

// Positive when b lies to the left of the line from o to a, zero when the three are in line.
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull (counter-clockwise, no collinear points) of points welded at
// Box2D's tolerance. Returns the hull size (0 when more than fits).
int ConvexHull(const std::vector<b2Vec2>& input, b2Vec2 (&hull)[b2_maxPolygonVertices]) {
  std::vector<b2Vec2> pts;
  pts.reserve(input.size());
  for (b2Vec2 p : input) {
    bool unique = true;
    for (b2Vec2 q : pts)
      if (b2DistanceSquared(p, q) < b2_linearSlop * b2_linearSlop) unique = false;
    if (unique) pts.push_back(p);
  }
  if (pts.size() < 3) return 0;
  // The two passes below need the points ordered by x, then y: the first builds the lower chain
  // left to right, the second the upper chain back again.
  std::sort(pts.begin(), pts.end(),
            [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<b2Vec2> h(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // The limit t protects the finished lower chain from being popped by the upper one.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The walk ends on its starting point, which is not counted twice. Three points in a line leave
  // two corners here, which the caller rejects.
  size_t n = k - 1;
  // Too many corners give -1, distinct from the 0 for fewer than three separate points, so the
  // caller can report each case in its own words.
  if (n > static_cast<size_t>(b2_maxPolygonVertices)) return -1;
  for (size_t i = 0; i < n; ++i) hull[i] = h[i];
  return static_cast<int>(n);
}

float PolygonArea(const b2Vec2* v, int n) {
  float a = 0;
  // Shoelace sum, positive for the counter-clockwise hull; a unit square gives 1.
  for (int i = 0; i < n; ++i) a += b2Cross(v[i], v[(i + 1) % n]);
  return 0.5f * a;
}

b2FixtureDef FixtureDef(const Collider2D& c, const b2Shape* shape, uintptr_t userData) {
  b2FixtureDef def;
  def.shape = shape;
  def.friction = std::max(0.0f, c.friction);
  def.restitution = std::max(0.0f, c.bounciness);
  def.density = std::max(0.0f, c.density);
  def.isSensor = c.isTrigger;
  def.userData.pointer = userData;
  return def;
}

}  // namespace

void BuildColliderFixtures(Collider2D& collider, b2Body& host, const b2Transform& rel, Vec2 scale,
                           uintptr_t userData, std::vector<b2Fixture*>& out) {
  Vec2 absScale{std::fabs(scale.x), std::fabs(scale.y)};
  if (auto* circle = dynamic_cast<CircleCollider2D*>(&collider)) {
    // A circle cannot become an ellipse, so the larger axis scale wins: radius 0.5 at scale (2, 3)
    // becomes 1.5.
    float r = circle->radius * std::max(absScale.x, absScale.y);
    if (!(r > 0) || !std::isfinite(r)) return ReportShapeError(collider, "the radius is not positive");
    b2CircleShape shape;
    shape.m_radius = r;
    shape.m_p = Place(rel, scale, collider.offset);
    b2FixtureDef def = FixtureDef(collider, &shape, userData);
    out.push_back(host.CreateFixture(&def));
  } else if (auto* box = dynamic_cast<BoxCollider2D*>(&collider)) {
    float hx = 0.5f * std::fabs(box->size.x * absScale.x);
    float hy = 0.5f * std::fabs(box->size.y * absScale.y);
    // Written as negated comparisons so that NaN sizes are refused too.
    if (!(hx > b2_linearSlop) || !(hy > b2_linearSlop) || !std::isfinite(hx + hy))
      return ReportShapeError(collider, "the size is too small");
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, Place(rel, scale, collider.offset), rel.q.GetAngle());
    b2FixtureDef def = FixtureDef(collider, &shape, userData);
    out.push_back(host.CreateFixture(&def));
  } else if (auto* poly = dynamic_cast<PolygonCollider2D*>(&collider)) {
    std::vector<b2Vec2> pts;
    pts.reserve(poly->points.size());
    for (Vec2 p : poly->points) pts.push_back(Place(rel, scale, p + collider.offset));
    b2Vec2 hull[b2_maxPolygonVertices];
    // The hull replaces the outline as drawn, so dents in a concave polygon are filled.
    int n = ConvexHull(pts, hull);
    if (n < 0) return ReportShapeError(collider, "the polygon has more than 8 corners");
    if (n < 3 || PolygonArea(hull, n) < 4 * b2_linearSlop * b2_linearSlop)
      return ReportShapeError(collider, "the polygon needs three points that are not on one line");
    b2PolygonShape shape;
    shape.Set(hull, n);
    b2FixtureDef def = FixtureDef(collider, &shape, userData);
    out.push_back(host.CreateFixture(&def));
  } else if (auto* edge = dynamic_cast<EdgeCollider2D*>(&collider)) {
    // Two-sided segments: Box2D's chains collide from one side only.
    size_t before = out.size();
    // Adding to i instead of subtracting from size() keeps an empty point list from wrapping
    // around.
    for (size_t i = 0; i + 1 < edge->points.size(); ++i) {
      b2Vec2 a = Place(rel, scale, edge->points[i] + collider.offset);
      b2Vec2 b = Place(rel, scale, edge->points[i + 1] + collider.offset);
      if (b2DistanceSquared(a, b) < b2_linearSlop * b2_linearSlop) continue;
      b2EdgeShape shape;
      shape.SetTwoSided(a, b);
      b2FixtureDef def = FixtureDef(collider, &shape, userData);
      out.push_back(host.CreateFixture(&def));
    }
    // Counted against the size on entry because out is only ever appended to.
    if (out.size() == before) return ReportShapeError(collider, "the edge needs two points apart");
  } else {
    ReportShapeError(collider, "this collider kind is unknown to the 2D world");
  }
}

float FixtureExtent(const b2Fixture& fixture) {
  const b2Shape* shape = fixture.GetShape();
  if (shape->GetType() == b2Shape::e_circle) return shape->m_radius;
  // For other shapes it is the smaller half side of the box in the body's own frame: a 4 by 1 box
  // gives about 0.5, slightly more for the skin Box2D adds to polygons.
  b2AABB box;
  b2Transform identity;
  identity.SetIdentity();
  shape->ComputeAABB(&box, identity, 0);
  b2Vec2 extent = box.GetExtents();
  return std::max(std::min(extent.x, extent.y), b2_linearSlop);
}

}  // namespace pf
