#pragma once
// A pair of wings (a bird's, a butterfly's) that swing on a sine of game
// time, mirroring each other: local rotation (90, ±20 × sin(30 t), 0).

#include "core/object/component.h"

namespace pf {

class WingFlap : public Component {
  PF_COMPONENT(WingFlap)
 public:
  // Configurable; both are needed.
  Ref<SceneObject> leftWing;                 // swings up to +20 degrees
  Ref<SceneObject> rightWing;                // swings up to -20 degrees, mirroring the left
  static constexpr float leftMaxRot = 20;    // degrees
  static constexpr float rightMaxRot = -20;  // degrees
  static constexpr float speed = 30;         // radians per second of game time

  void Update() override;
  void FlapWings();
};

}  // namespace pf
