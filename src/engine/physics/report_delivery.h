#pragma once
// Delivering a physics report to an object: every live component of the
// object gets the call, guarded (a handler that throws is reported and the
// rest still get theirs). Index loop: a handler may add components to the
// object; those added are called too, those made not live are skipped.

#include "core/object/scene_object.h"
#include "core/object/world.h"

namespace pf {

template <class F>
void DeliverToLiveComponents(SceneObject& object, const char* hook, F&& call) {
  World& world = object.GetWorld();
  const auto& components = object.Components();
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (detail::Lifecycle::IsLive(*c)) world.Guard(*c, hook, [&] { call(*c); });
  }
}

}  // namespace pf
