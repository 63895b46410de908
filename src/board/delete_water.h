#pragma once
// A liquid cleanup zone: removes (deactivates) the liquid particles
// ("Metaball_liquid") staying in its 2D trigger area, one per cool-down, for
// as long as they keep coming.

#include "core/object/component.h"

namespace pf {

class DeleteWater : public Component {
  PF_COMPONENT(DeleteWater)
 public:
  static constexpr float m_SetCoolTime = 0.01f;  // scaled seconds

  // Run-time.
  TaskHandle m_CoolDownCo;

  void OnTriggerStay2D(Collider2D& other) override;

 private:
  Task CoolDownTimer();
};

}  // namespace pf
