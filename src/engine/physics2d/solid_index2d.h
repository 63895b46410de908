#pragma once
// The colliders a fast body must never pass through — the solid (non-trigger)
// fixtures of static and kinematic bodies — in a bounding-volume tree of
// their own, so that the sweep of a fast body looks only at them and not at
// the hundreds of pearls that share Box2D's broad-phase tree.
//
// Invariants:
//  - between Refresh() and the next MarkDirty(), the tree holds exactly one
//    proxy per child of every solid fixture on a static or kinematic body
//    that is enabled, and nothing else;
//  - kinematic proxies are moved after every step (AfterStep), static ones
//    only change through MarkDirty() + Refresh();
//  - ThinnestHalfExtent() is the smallest FixtureExtent of those fixtures
//    (infinity when there are none).

#include <box2d/b2_dynamic_tree.h>
#include <box2d/box2d.h>

#include <limits>
#include <vector>

namespace pf {

class SolidIndex2D {
 public:
  SolidIndex2D() {
    m_Entries.reserve(256);
    m_Kinematic.reserve(64);
  }

  // Something about the static or kinematic geometry changed (a fixture came
  // or went, a static holder moved, a body changed type or was enabled).
  void MarkDirty() { m_Dirty = true; }
  // Rebuilds the tree from the world when it is dirty.
  void Refresh(const b2World& world);
  // Kinematic bodies moved during the step: their proxies follow.
  void AfterStep();
  void Clear();

  struct Hit {
    b2Fixture* fixture = nullptr;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
    float fraction = 1;
  };
  // The first solid fixture the segment p1 → p2 crosses for which
  // `accept(fixture)` holds, or a hit with no fixture.
  template <class Accept>
  Hit RayCast(b2Vec2 p1, b2Vec2 p2, Accept accept) const;

  float ThinnestHalfExtent() const { return m_Thinnest; }
  size_t Size() const { return m_Entries.size(); }

 private:
  struct Entry {
    b2Fixture* fixture;
    int child;
    int proxy;
  };
  b2AABB BoundsOf(const Entry& e) const;

  b2DynamicTree m_Tree;
  std::vector<Entry> m_Entries;
  std::vector<int> m_Kinematic;  // indices into m_Entries
  float m_Thinnest = std::numeric_limits<float>::infinity();
  bool m_Dirty = true;
};

template <class Accept>
SolidIndex2D::Hit SolidIndex2D::RayCast(b2Vec2 p1, b2Vec2 p2, Accept accept) const {
  struct Callback {
    const SolidIndex2D* index;
    Accept* accept;
    Hit hit;
    float RayCastCallback(const b2RayCastInput& input, int proxy) {
      const Entry& e = index->m_Entries[reinterpret_cast<uintptr_t>(index->m_Tree.GetUserData(proxy))];
      if (!(*accept)(e.fixture)) return input.maxFraction;
      b2RayCastOutput out;
      if (!e.fixture->RayCast(&out, input, e.child)) return input.maxFraction;
      hit.fixture = e.fixture;
      hit.fraction = out.fraction;
      hit.point = input.p1 + out.fraction * (input.p2 - input.p1);
      hit.normal = out.normal;
      return out.fraction;
    }
  };
  Callback cb{this, &accept, {}};
  if (m_Entries.empty() || (p2 - p1).LengthSquared() <= 0) return cb.hit;
  b2RayCastInput input;
  input.p1 = p1;
  input.p2 = p2;
  input.maxFraction = 1;
  m_Tree.RayCast(&cb, input);
  return cb.hit;
}

}  // namespace pf
