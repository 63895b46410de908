#pragma once
// What a level tells the player on its start panel: one line about the idea
// it brings (the sliding shelf, the spinning gate, ...), and whether the
// tutorial hand shows how to play. Data only, on an object of the level
// scene; the start panel's StartPanelIntro reads it.

#include <string>

#include "core/object/component.h"

namespace pf {

class LevelIntro : public Component {
  PF_COMPONENT(LevelIntro)
 public:
  std::string c_Hint;           // empty: the start panel's own text
  bool c_TutorialHand = false;  // the pointing hand on the start panel

  // The LevelIntro of the scene being played, or null.
  static LevelIntro* Current();
};

}  // namespace pf
