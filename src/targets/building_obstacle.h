#pragma once
// A 3D obstacle of the shooting range (a building or a prop) that records
// being struck, with a short cool-down between strikes. Strikes during the
// cool-down are logged but neither restart nor prolong it.

#include "core/object/component.h"

namespace pf {

class BuildingObstacle : public Component {
  PF_COMPONENT(BuildingObstacle)
 public:
  static constexpr float c_CoolTimer = 0.2f;  // scaled seconds

  // Run-time.
  bool m_HitCoolDown = false;
  TaskHandle co;  // running while the cool-down runs

  void OnCollisionEnter(const Collision& collision) override;

 private:
  Task InitCoolDown();
};

}  // namespace pf
