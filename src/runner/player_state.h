#pragma once
// The runner's state holder. For now only its class-level jump channel is
// declared here, for the components that listen to it (the camera rig); the
// runner's states and its instance come with the runner itself.

#include "core/event.h"
#include "core/object/component.h"

namespace pf {

class PlayerState : public Component {
  PF_COMPONENT(PlayerState)
 public:
  // Raised when the runner jumps; the flag tells whether it was grounded.
  static Event<bool> OnJump;
};

}  // namespace pf
