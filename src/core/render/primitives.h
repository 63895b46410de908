#pragma once
// Primitive objects made in code (debug markers and the like): a mesh
// renderer and a matching collider, in play at once in the active scene.

#include <string>

#include "core/render/renderer.h"

namespace pf {

SceneObject* CreatePrimitive(PrimitiveMesh mesh, std::string name = "");

}  // namespace pf
