#include "runner/grounded.h"

#include "core/channel_registry.h"
#include "core/class_state.h"
#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/physics/physics3d.h"

namespace pf {

Event<> Grounded::OnGrounded;
PF_REGISTER_CHANNEL(Grounded, OnGrounded)
void Grounded::ResetClassState() { OnGrounded.Clear(); }
PF_REGISTER_CLASS_STATE(Grounded)

PF_REGISTER_COMPONENT(Grounded, Component) {}

void Grounded::OnCollisionEnter(const Collision& collision) {
  // The layer is looked up at each collision: the project settings name it.
  const SceneObject& other = collision.collider->Owner();
  if (other.Layer() != Physics::NameToLayer("Floor")) return;
  if (OnGrounded.HasSubscribers()) OnGrounded.Raise();
}

}  // namespace pf
