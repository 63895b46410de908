#pragma once
// A pearl's own once-only record of the gates it passed. No gate consults it;
// it is there for scene content and tools.

#include <vector>

#include "core/object/component.h"

namespace pf {

class Boba : public Component {
  PF_COMPONENT(Boba)
 public:
  // Run-time: gate objects recorded for this pearl, each at most once.
  std::vector<Ref<SceneObject>> m_Multipliers;

  void OnStart() override;
  bool IsValidMultiplier(const SceneObject& multiplierObject) const;
  void AddMultiplier(SceneObject& multiplierObject);
};

}  // namespace pf
