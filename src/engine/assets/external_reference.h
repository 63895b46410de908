#pragma once
// Resolving references that point outside their own file ({"tag": "Canvas",
// "path": "StartPanel/Hand"}): against the live world when a copy is built,
// and against the boot scene's compiled tree when the validator checks a file.

#include <string>
#include <vector>

#include "engine/assets/asset_errors.h"
#include "engine/assets/prototype.h"

namespace pf {

class Object;
class SceneObject;
class World;

// The object (or, for a component reference, the component) the reference
// names, or null after reporting why on the error channel with the file and
// JSON path. `building` is the tree being copied (not yet in play): a tagged
// object of the world comes first, then one of that tree, so a file may also
// reach its own tagged root this way.
Object* ResolveExternalRef(const ExternalRef& ref, World& world, const std::vector<SceneObject*>& building);

// Checks a file's references by tag against a compiled tree (the boot
// scene's); adds one error for each that cannot resolve.
void CheckExternalRefs(const Prototype& file, const Prototype& bootScene, const std::string& bootSceneName,
                       AssetErrors& errors);

}  // namespace pf
