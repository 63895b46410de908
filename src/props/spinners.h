#pragma once
// Props that spin about their own z axis at a steady rate, whatever the frame
// rate: `Rotate` at a rate the scene sets, `Propeller` at a fixed one.

#include "core/object/component.h"

namespace pf {

class Rotate : public Component {
  PF_COMPONENT(Rotate)
 public:
  float speed = -250;  // degrees per second; configurable
  void Update() override;
};

class Propeller : public Component {
  PF_COMPONENT(Propeller)
 public:
  static constexpr float speed = -250;  // degrees per second
  void Update() override;
};

}  // namespace pf
