#pragma once
// Whether the board can still change the count: a shot on its way (counted
// but not yet out of the straw, or flying), a cup on screen that still
// moves, or a pearl of the board faster than a small speed (not one riding
// an unhit cup, nor one already counted and
// rolling on the collector's floor, under its counting strip). A board where
// none of these holds has settled: whatever pearls are still to come have
// come. The end of a level waits for it before it tells the player the
// outcome, and the bots measure against it.

#include <vector>

#include "core/math/vector.h"

namespace pf {

class SceneObject;
class World;

class BoardMotion {
 public:
  // Below this speed (units per second) a pearl or a cup counts as still:
  // a resting pile jiggles far slower, a pearl on its way to the collector
  // far faster.
  static constexpr float kStillSpeed = 0.25f;

  // The room for the look at the board is taken once, not at the end of a
  // level while pearls are falling.
  BoardMotion() {
    m_Pearls.reserve(1024);
    m_Cups.reserve(64);
    m_Seen.reserve(1024);
    m_Next.reserve(1024);
  }

  bool Moving(World& world, float stillSpeed = kStillSpeed);
  // The parts of the test, for the tests and for a report. PearlMoving
  // remembers where each pearl was: asked once a frame, it judges a pearl
  // by the way it went since the last call.
  static bool ShotUnderWay(World& world);
  bool CupMoving(World& world, float stillSpeed);
  bool PearlMoving(World& world, float stillSpeed);

 private:
  struct Seen {
    const SceneObject* pearl;
    Vec2 at;
  };
  std::vector<SceneObject*> m_Pearls;
  std::vector<SceneObject*> m_Cups;
  std::vector<Seen> m_Seen;  // by pearl, from the last call
  std::vector<Seen> m_Next;
  double m_SeenAt = -1;  // game time of the last call
};

}  // namespace pf
