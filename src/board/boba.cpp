/*
 * Keeps a list of gate objects for one pearl, emptied on start; the query and the insertion share
 * one identity search, so no object is stored twice.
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

// True means not recorded yet. Asking records nothing; that takes a call to AddMultiplier.
bool Boba::IsValidMultiplier(const SceneObject& _MultiplierObject) const {
  return !Contains(m_Multipliers, _MultiplierObject);
}

void Boba::AddMultiplier(SceneObject& _MultiplierObject) {
  if (!Contains(m_Multipliers, _MultiplierObject)) m_Multipliers.emplace_back(&_MultiplierObject);
}

}  // namespace pf
