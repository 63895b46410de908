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
//    (infinity when there are none);
//  - resting bodies (static while they rest) are not in that tree: their
//    solid fixtures sit in a second tree, added and removed one body at a
//    time as they rest and wake, so that a pile of thousands never makes a
//    rebuild; RayCast looks at both.

#include <box2d/b2_dynamic_tree.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace pf {

class SolidIndex2D {
 public:
  SolidIndex2D() {
    m_Entries.reserve(256);
    m_Kinematic.reserve(64);
    m_RestEntries.reserve(16384);
    m_RestFree.reserve(16384);
  }

  // Something about the static or kinematic geometry changed (a fixture came
  // or went, a static holder moved, a body changed type or was enabled).
  void MarkDirty() { m_Dirty = true; }
  // Rebuilds the tree from the world when it is dirty.
  void Refresh(const b2World& world);
  // Kinematic bodies moved during the step: their proxies follow.
  void AfterStep();
  void Clear();

  // A resting body's solid fixtures join / leave the resting tree; `proxies`
  // is the body's own list of what it put there.
  void AddResting(const b2Body& body, std::vector<int>& proxies);
  void RemoveResting(std::vector<int>& proxies);
  void ClearResting();
  size_t RestingSize() const { return m_RestEntries.size() - m_RestFree.size(); }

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

  float ThinnestHalfExtent() const {
    return RestingSize() > 0 ? std::min(m_Thinnest, m_RestThinnest) : m_Thinnest;
  }
  size_t Size() const { return m_Entries.size(); }

 private:
  struct Entry {
    b2Fixture* fixture;
    int child;
    int proxy;
  };
  b2AABB BoundsOf(const Entry& e) const;

  template <class Accept>
  static void CastTree(const b2DynamicTree& tree, const std::vector<Entry>& entries, b2RayCastInput& input,
                       Accept& accept, Hit& hit);

  b2DynamicTree m_Tree;
  std::vector<Entry> m_Entries;
  b2DynamicTree m_RestTree;
  std::vector<Entry> m_RestEntries;  // indexed by the rest tree's user data; freed slots reused
  std::vector<int> m_RestFree;
  float m_RestThinnest = std::numeric_limits<float>::infinity();
  std::vector<int> m_Kinematic;  // indices into m_Entries
  float m_Thinnest = std::numeric_limits<float>::infinity();
  bool m_Dirty = true;
};

template <class Accept>
void SolidIndex2D::CastTree(const b2DynamicTree& tree, const std::vector<Entry>& entries,
                            b2RayCastInput& input, Accept& accept, Hit& hit) {
  struct Callback {
    const b2DynamicTree* tree;
    const std::vector<Entry>* entries;
    Accept* accept;
    Hit* hit;
    float RayCastCallback(const b2RayCastInput& in, int proxy) {
      const Entry& e = (*entries)[reinterpret_cast<uintptr_t>(tree->GetUserData(proxy))];
      if (!(*accept)(e.fixture)) return in.maxFraction;
      b2RayCastOutput out;
      if (!e.fixture->RayCast(&out, in, e.child)) return in.maxFraction;
      hit->fixture = e.fixture;
      hit->fraction = out.fraction;
      hit->point = in.p1 + out.fraction * (in.p2 - in.p1);
      hit->normal = out.normal;
      return out.fraction;
    }
  };
  Callback cb{&tree, &entries, &accept, &hit};
  tree.RayCast(&cb, input);
  // The second tree only needs to look short of what the first one hit.
  if (hit.fixture) input.maxFraction = hit.fraction;
}

template <class Accept>
SolidIndex2D::Hit SolidIndex2D::RayCast(b2Vec2 p1, b2Vec2 p2, Accept accept) const {
  Hit hit;
  if ((p2 - p1).LengthSquared() <= 0) return hit;
  b2RayCastInput input;
  input.p1 = p1;
  input.p2 = p2;
  input.maxFraction = 1;
  if (!m_Entries.empty()) CastTree(m_Tree, m_Entries, input, accept, hit);
  if (RestingSize() > 0) CastTree(m_RestTree, m_RestEntries, input, accept, hit);
  return hit;
}

}  // namespace pf
