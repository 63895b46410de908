#pragma once
// A board whose show goes on after the target is reached (the pearl storm:
// thousands of pearls still pouring into the bin) puts this beside its
// collector: the win panel then waits for the board to settle, as it does
// for a win the estimate gave, instead of covering the storm the moment the
// count crosses the target. Who ends the level, and when, stays as it is.

#include "core/object/component.h"

namespace pf {

class WinShownWhenSettled : public Component {
  PF_COMPONENT(WinShownWhenSettled)
};

}  // namespace pf
