#pragma once
// What the 2D and 3D systems share about where a collider belongs: the body
// a collider rides on is the nearest enabled body component on its object or
// above it, and a body that enters the world takes over the colliders below
// it that were in the world without one.

#include "core/object/scene_object.h"

namespace pf {

template <class Body>
Body* NearestEnabledBody(const SceneObject& object) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
    if (auto* body = t->Owner().template GetComponent<Body>())
      if (body->Enabled()) return body;
  return nullptr;
}

// Calls f(collider) for every collider of type Collider on `object` and on its
// children that are active in the hierarchy, depth first.
template <class Collider, class F>
void ForEachColliderBelow(SceneObject& object, F&& f) {
  for (const auto& c : object.Components())
    if (auto* collider = dynamic_cast<Collider*>(c.get())) f(*collider);
  for (Transform* child : object.GetTransform().Children())
    if (child->Owner().ActiveInHierarchy()) ForEachColliderBelow<Collider>(child->Owner(), f);
}

}  // namespace pf
