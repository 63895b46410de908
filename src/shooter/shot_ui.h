#pragma once
// The shots-left counter of the HUD. It lives on the game root (the persistent
// object tagged "Canvas"); the shooter hands it the count at every level start
// and after every shot.

#include "core/object/component.h"

namespace pf {

class AnimatedText;

class ShotUI : public Component {
  PF_COMPONENT(ShotUI)
 public:
  // Configurable.
  Ref<AnimatedText> c_ShotText;  // shows the shots left

  // Shows the plain decimal count with the display's entry animation.
  void UpdateShots(int count);
};

}  // namespace pf
