#pragma once
// A basket gate: a 3D trigger area in front of a basket. Whatever passes it
// announces the basket's number on OnPassBasket and clears the runner's
// dunking flag.

#include "core/event.h"
#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class ClearObject;

class FailTrigger : public Component {
  PF_COMPONENT(FailTrigger)
 public:
  // Handlers take the number of the basket passed.
  using PassBasketAction = void(int basketIndex);
  static Event<int> OnPassBasket;
  // Puts the class-level state back as a fresh run finds it (core/class_state.h).
  static void ResetClassState();

  Ref<ClearObject> c_ClearObject;  // the basket this gate belongs to

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace pf
