#pragma once
// How a person's finger plays: it reacts a moment after it sees something
// to aim at, lands a few tenths of a unit off the point it meant, and
// mostly taps (down for a few frames, up again), now and then holding for a
// second or so at the same spot while shots keep leaving. The hand only
// decides when the pointer goes down and up and how far off it lands; the
// bot says what it means to aim at and turns the result into pointer input.
// Every draw comes from the hand's own seeded generator, so a run with the
// same seed plays the same.

#include <cstdint>
#include <random>

#include "core/math/vector.h"

namespace pf {

struct HumanStyle {
  // Frames (at 60 per second) between seeing a target, or letting go, and
  // the next press.
  int reactionMinFrames = 14;
  int reactionMaxFrames = 34;
  // Spread of where the finger lands around the point it means, in world
  // units on the plane of the cups (each axis, normally distributed).
  float aimErrorSigma = 0.3f;
  // A tap is down for this many frames...
  int tapMinFrames = 2;
  int tapMaxFrames = 6;
  // ... and one press in `holdChance` is a hold of this many frames instead.
  float holdChance = 0.2f;
  int holdMinFrames = 35;
  int holdMaxFrames = 80;
};

class HumanHand {
 public:
  enum class Action {
    Up,     // the pointer is (or goes) up
    Press,  // the pointer goes down now, at the meant point plus AimError()
    Keep,   // the pointer stays down where it went down
  };

  explicit HumanHand(uint64_t seed, HumanStyle style = {});

  // One frame of play. `haveTarget`: there is something to aim at now.
  Action Step(bool haveTarget);
  // Where the finger lands relative to the meant point, drawn at each press.
  Vec2 AimError() const { return m_Error; }
  bool PressIsHold() const { return m_Hold; }
  // Which of `count` things to aim at (0 when count is below 2).
  int Choose(int count) { return count < 2 ? 0 : DrawInt(0, count - 1); }
  const HumanStyle& Style() const { return m_Style; }

 private:
  int DrawInt(int lo, int hi);  // both ends included
  float DrawNormal();

  HumanStyle m_Style;
  std::mt19937_64 m_Rng;
  int m_Wait = -1;  // frames left before the next press; -1: not yet drawn
  int m_Down = 0;   // frames left of the press in progress
  bool m_Hold = false;
  Vec2 m_Error{};
};

}  // namespace pf
