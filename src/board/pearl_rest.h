#pragma once
// Lets the pile in the collector's bin rest. On the trigger area that covers
// the bin below the collector's counting strip (every pearl there has been
// counted): a pearl ("2D_Boba") inside it that has stayed within
// `c_RestDrift` of one place for `c_RestAfter` scaled seconds and is slower
// than `c_RestSpeed` (a pile jiggles: its speeds come and go, its pearls stay
// where they are), is held up so that it cannot roll off (Rigidbody2D::IsHeldUp:
// never one balanced on the top of another with nothing beside it), is
// pressed into nothing deeper than `c_RestOverlap` (it would keep that
// overlap while it rests), and is inside none of the areas of `c_StayAwakeIn` (the cleanup zones, which act
// on the pearls that stay in them), is taken out of the 2D simulation (Rigidbody2D::Rest). It
// stays drawn where it lies, still an active pearl of the pool, still inside
// every area it was in (counted once, still in the overflow areas), and
// holds up the pearls that land on it; the physics wakes it when something
// moves into it or pushes it, and it is watched again from then on. A full
// bin then costs what its moving top costs, not what the whole pile would.

#include <vector>

#include "core/object/component.h"

namespace pf {

class Rigidbody2D;

class PearlRest : public Component {
  PF_COMPONENT(PearlRest)
 public:
  // Configurable.
  float c_RestSpeed = 0.3f;                    // units per second: a pearl faster than this never rests
  float c_RestDrift = 0.05f;                   // units: how far a pearl may move and still be staying put
  float c_RestAfter = 0.04f;                   // scaled seconds a pearl must stay put before it rests
  float c_RestOverlap = 0.06f;                 // units: a pearl pressed deeper into another waits
  bool c_RestEnabled = true;                   // off: every pearl stays simulated
  std::vector<Ref<Collider2D>> c_StayAwakeIn;  // areas whose pearls never rest

  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;
  void PhysicsUpdate() override;

  int RestingCount() const { return static_cast<int>(m_Rested.size()); }
  int WatchedCount() const { return static_cast<int>(m_Watched.size()); }

 private:
  struct Watched {
    Ref<Rigidbody2D> body;
    Vec2 anchor{};      // where it has stayed
    float stayed = -1;  // scaled seconds within the drift of the anchor; below 0: no anchor yet
  };
  void OnCreate() override;
  void WatchWoken();
  bool MayRest(const Rigidbody2D& body) const;

  std::vector<Watched> m_Watched;          // pearls inside that are simulated
  std::vector<Ref<Rigidbody2D>> m_Rested;  // pearls inside that rest
  std::vector<size_t> m_ToRest;            // this step's, by place in m_Watched (from the back)
  std::vector<size_t> m_ToUnjam;           // watched pearls stuck pressed into resting ones
};

}  // namespace pf
