#pragma once
// Points the start panel's tutorial hand at this object. The hand lives on
// the game root and serves every level, while each level puts its cups
// somewhere else: when the level starts, the hand's pivot (its fingertip)
// moves to where the main camera sees this object, shifted by c_Offset
// canvas units. A root without a tutorial hand is left alone.

#include "core/math/vector.h"
#include "core/object/component.h"

namespace pf {

class TutorialTarget : public Component {
  PF_COMPONENT(TutorialTarget)
 public:
  Vec2 c_Offset{0, -20};  // the fingertip's shift from the object on screen, canvas units

  void OnStart() override;
};

}  // namespace pf
