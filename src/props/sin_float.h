#pragma once
// A prop that bobs up and down. The sine of game time is added to the height
// every frame, so it is the vertical velocity that follows the sine: the bob
// is about ±0.06 units at 60 frames per second and shrinks at lower rates.

#include "core/object/component.h"

namespace pf {

class SinFloat : public Component {
  PF_COMPONENT(SinFloat)
 public:
  static constexpr float speed = 5;        // radians per second of game time
  static constexpr float height = 0.005f;  // added per frame at the sine's peak
  void Update() override;
};

}  // namespace pf
