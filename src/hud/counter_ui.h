#pragma once
// The pickup streak: every pickup (Collectable::OnGrow) shows a floating
// "+N" from the pool ("PlusOne") where it was collected, N counting the
// pickups of the current streak. The streak starts again at +1 two scaled
// seconds after the last pickup.

#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/task/task.h"

namespace pf {

class CounterUI : public Component {
  PF_COMPONENT(CounterUI)
 public:
  static constexpr float c_ResetSeconds = 2;

  int m_Counter = 0;
  TaskHandle m_CounterCo;  // the pending streak reset

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

  void CollectableUI(Vec3 position);
  // Level-load hook; nothing calls it on its own.
  void OnLoadLevel();

 private:
  Task ResetTimer();
  void ShowIndicator(Vec3 position);
};

}  // namespace pf
