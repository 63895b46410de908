#pragma once
// Found references. Components that bind to the game root or to each other
// by tag go through these, so a missing object or component stops the entry
// point that needed it (MissingReference) instead of leaving a null pointer
// for a later step to trip over.

#include <string_view>

#include "core/object/handle.h"
#include "core/object/scene_object.h"
#include "core/object/world.h"

namespace pf {

// The component itself, or MissingReference naming its type when it is absent.
template <class T>
T& Require(T* component) {
  if (!component) ThrowMissingReference(T::kTypeName);
  return *component;
}

// The first active scene object tagged `tag`, or MissingReference.
SceneObject& RequireWithTag(std::string_view tag);

// The T on the first active scene object tagged `tag`, or MissingReference.
template <class T>
T& RequireComponentWithTag(std::string_view tag) {
  return Require(RequireWithTag(tag).GetComponent<T>());
}

}  // namespace pf
