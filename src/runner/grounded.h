#pragma once
// Tells, on OnGrounded, that the runner's body has touched the floor: a
// collision with any object on the physics layer "Floor".

#include "core/event.h"
#include "core/object/component.h"

namespace pf {

class Grounded : public Component {
  PF_COMPONENT(Grounded)
 public:
  using GroundAction = void();
  static Event<> OnGrounded;
  // Puts the class-level state back as a fresh run finds it (core/class_state.h).
  static void ResetClassState();

  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace pf
