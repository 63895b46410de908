#pragma once
// A pearl cleanup zone: while the top and the middle overflow areas are both
// full enough, it removes (deactivates) the pearls staying in its 2D trigger
// area, one per cool-down.

#include "core/object/component.h"

namespace pf {

class Overflow;

class DeleteBoba : public Component {
  PF_COMPONENT(DeleteBoba)
 public:
  // Configurable.
  Ref<Overflow> c_OverflowTop;  // the top overflow area: full with 4 pearls or more
  Ref<Overflow> c_OverflowMid;  // the middle overflow area: full with 10 pearls or more

  static constexpr int c_MinCountTop = 4;
  static constexpr int c_MinCountMid = 10;
  static constexpr float m_SetCoolTime = 0.01f;  // scaled seconds

  // Run-time.
  TaskHandle m_CoolDownCo;

  void OnTriggerStay2D(Collider2D& other) override;
  // Both areas full: at least 4 pearls on top and 10 in the middle.
  bool IsOverflow();

 private:
  Task CoolDownTimer();
};

}  // namespace pf
