/*
 * Keeps two trees of bounding boxes for ray casts against solid fixtures. Refresh rebuilds the
 * first in one go when it is dirty, and AfterStep lets its kinematic boxes follow their bodies;
 * the second changes one body at a time through AddResting and RemoveResting. A proxy's user data
 * is a slot number in the matching entry vector, not a pointer, so the vectors may grow.
 */
#include "engine/physics2d/solid_index2d.h"

#include <algorithm>
#include <cassert>

#include "engine/physics2d/native2d.h"
#include "engine/physics2d/shapes2d.h"

namespace pf {

b2AABB SolidIndex2D::BoundsOf(const Entry& e) const {
  b2AABB box;
  e.fixture->GetShape()->ComputeAABB(&box, e.fixture->GetBody()->GetTransform(), e.child);
  return box;
}

// Needs only the stored proxy ids and does not read the fixtures. The resting tree is left alone.
void SolidIndex2D::Clear() {
  for (const Entry& e : m_Entries) m_Tree.DestroyProxy(e.proxy);
  m_Entries.clear();
  m_Kinematic.clear();
  m_Thinnest = std::numeric_limits<float>::infinity();
  m_Dirty = true;
}

void SolidIndex2D::Refresh(const b2World& world) {
  if (!m_Dirty) return;
  Clear();
  for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() == b2_dynamicBody || !body->IsEnabled()) continue;
    // Resting bodies are static only while they rest: they have a tree of their own.
    const auto* nb = reinterpret_cast<const NativeBody2D*>(const_cast<b2Body*>(body)->GetUserData().pointer);
    if (nb && nb->resting) continue;
    bool kinematic = body->GetType() == b2_kinematicBody;
    for (const b2Fixture* cf = body->GetFixtureList(); cf; cf = cf->GetNext()) {
      if (cf->IsSensor()) continue;
      b2Fixture* f = const_cast<b2Fixture*>(cf);
      m_Thinnest = std::min(m_Thinnest, FixtureExtent(*f));
      for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        Entry e{f, child, -1};
        // Taken before the push_back below, so it is the index e will get: with 5 entries already
        // there, slot is 5 and e lands in m_Entries[5].
        uintptr_t slot = m_Entries.size();
        e.proxy = m_Tree.CreateProxy(BoundsOf(e), reinterpret_cast<void*>(slot));
        if (kinematic) m_Kinematic.push_back(static_cast<int>(slot));
        m_Entries.push_back(e);
      }
    }
  }
  // Comes last because Clear above has set the flag.
  m_Dirty = false;
}

void SolidIndex2D::AddResting(const b2Body& body, std::vector<int>& proxies) {
  assert(proxies.empty() && "a resting body is added to the resting tree once");
  for (const b2Fixture* cf = body.GetFixtureList(); cf; cf = cf->GetNext()) {
    if (cf->IsSensor()) continue;
    b2Fixture* f = const_cast<b2Fixture*>(cf);
    // RemoveResting does not raise this again, so it may be smaller than the extent of every
    // fixture still resting until ClearResting resets it.
    m_RestThinnest = std::min(m_RestThinnest, FixtureExtent(*f));
    for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      Entry e{f, child, -1};
      uintptr_t slot;
      if (!m_RestFree.empty()) {
        slot = static_cast<uintptr_t>(m_RestFree.back());
        m_RestFree.pop_back();
      } else {
        slot = m_RestEntries.size();
        m_RestEntries.push_back(e);
      }
      e.proxy = m_RestTree.CreateProxy(BoundsOf(e), reinterpret_cast<void*>(slot));
      m_RestEntries[slot] = e;
      proxies.push_back(static_cast<int>(slot));
    }
  }
}

void SolidIndex2D::RemoveResting(std::vector<int>& proxies) {
  for (int slot : proxies) {
    Entry& e = m_RestEntries[static_cast<size_t>(slot)];
    assert(e.fixture && "a resting tree entry is removed once");
    m_RestTree.DestroyProxy(e.proxy);
    // The entry is blanked, not erased: the tree's user data and other bodies' lists hold slot
    // numbers that must not shift. The null fixture marks the slot as free for ClearResting.
    e = Entry{nullptr, 0, -1};
    m_RestFree.push_back(slot);
  }
  proxies.clear();
}

void SolidIndex2D::ClearResting() {
  for (const Entry& e : m_RestEntries)
    if (e.fixture) m_RestTree.DestroyProxy(e.proxy);
  m_RestEntries.clear();
  m_RestFree.clear();
  m_RestThinnest = std::numeric_limits<float>::infinity();
}

void SolidIndex2D::AfterStep() {
  if (m_Dirty) return;  // rebuilt before the next sweep anyway
  for (int i : m_Kinematic) {
    const Entry& e = m_Entries[i];
    assert(e.fixture->GetBody()->GetType() == b2_kinematicBody);
    const b2Body* body = e.fixture->GetBody();
    // The step does not move a sleeping body, so its box still fits.
    if (!body->IsAwake()) continue;
    // No predicted displacement: the fat margin absorbs small moves, and a
    // larger one re-inserts the proxy.
    m_Tree.MoveProxy(e.proxy, BoundsOf(e), b2Vec2_zero);
  }
}

}  // namespace pf
