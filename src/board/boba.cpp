/*
 * Keeps a pearl's list of gate objects free of duplicates by searching it before an insert;
 * starting the component empties it.
 */
#include "board/boba.h"

#include <algorithm>

#include "core/fields/type_builder.h"

namespace pf {

PF_REGISTER_COMPONENT(Boba, Component) {}

namespace {

bool Contains(const std::vector<Ref<SceneObject>>& list, const SceneObject& o) {
  return std::any_of(list.begin(), list.end(), [&](const Ref<SceneObject>& r) { return r == &o; });
}

}  // namespace

void Boba::OnStart() { m_Multipliers = {}; }

// True while the gate is not yet recorded; asking does not record it.
bool Boba::IsValidMultiplier(const SceneObject& multiplierObject) const {
  return !Contains(m_Multipliers, multiplierObject);
}

void Boba::AddMultiplier(SceneObject& multiplierObject) {
  if (!Contains(m_Multipliers, multiplierObject)) m_Multipliers.emplace_back(&multiplierObject);
}

}  // namespace pf
