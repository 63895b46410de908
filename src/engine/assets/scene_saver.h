#pragma once
// Writes live object trees back in the scene file format, field by field
// from the same declarations the loader reads. Fields equal to their
// defaults are left out; every object gets an id ("o<N>") so references can
// be written.

#include <nlohmann/json.hpp>
#include <vector>

namespace pf {

class SceneObject;
struct FieldInfo;

nlohmann::json SaveScene(const std::vector<SceneObject*>& roots);

// One field's value as the scene format writes it (references as null).
nlohmann::json FieldValueJson(const FieldInfo& field, const void* fieldAddress);

}  // namespace pf
