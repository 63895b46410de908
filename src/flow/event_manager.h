#pragma once
// Holds the class-level channel OnUnpause and raises it on request (scene
// content calls InitUnpause through an event binding).

#include "core/event.h"
#include "core/object/component.h"

namespace pf {

class EventManager : public Component {
  PF_COMPONENT(EventManager)
 public:
  // Handlers take no arguments.
  using PauseAction = Event<>::Thunk;
  static Event<> OnUnpause;
  // Puts the class-level state back as a fresh run finds it (core/class_state.h).
  static void ResetClassState();

  // Raises OnUnpause when it has a subscriber; does nothing otherwise.
  void InitUnpause();
};

}  // namespace pf
