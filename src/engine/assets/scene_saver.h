#pragma once
// Writes live object trees back in the scene file format, field by field
// from the same declarations the loader reads. Fields equal to their
// defaults are left out; every object gets an id ("o<N>") so references can
// be written.

#include <vector>

#include <nlohmann/json.hpp>

namespace pf {

class SceneObject;

nlohmann::json SaveScene(const std::vector<SceneObject*>& roots);

}  // namespace pf
