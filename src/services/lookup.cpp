/*
 * Adds the throwing step to FindWithTag, quoting the tag so the failed lookup can be identified.
 */
#include "services/lookup.h"

#include <string>

namespace pf {

SceneObject& RequireWithTag(std::string_view tag) {
  SceneObject* found = FindWithTag(tag);
  if (!found)
    throw MissingReference("missing reference: no active scene object is tagged \"" + std::string(tag) +
                           "\"");
  return *found;
}

}  // namespace pf
