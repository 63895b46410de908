#pragma once
// Marks a UI element that is not part of the board, such as the HUD's shots
// and level badges: a press that begins on it is the player reaching for the
// HUD, and the shooter fires no shot for it. A press on a button needs no
// shield: the shooter leaves every press that began on a button alone.

#include "core/math/vector.h"
#include "core/object/component.h"

namespace pf {

class World;

class ShotShield : public Component {
  PF_COMPONENT(ShotShield)
 public:
  // Whether an active shield's rectangle holds this screen point.
  static bool AnyAt(const World& world, Vec2 screen);
};

}  // namespace pf
