#pragma once
// Marks a cup board played between the levels, outside their cycle (the
// pearl storm). It is won and lost as a level is, but it is not a level: its
// win panel's NEXT goes back to the level the store holds, which it never
// advances, and RETRY plays the board again.

#include <string>

#include "core/object/component.h"

namespace pf {

class BonusBoard : public Component {
  PF_COMPONENT(BonusBoard)
 public:
  // Shown where a level shows its number (the HUD's badge, the start
  // panel), since the board has none.
  std::string c_Title = "BONUS";
};

}  // namespace pf
