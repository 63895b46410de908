#pragma once
// A character that jumps and then idles again. Its jump timer is started by
// scene content (InitBlockTimer), never by another component.

#include "core/object/component.h"
#include "crowd/animation_manager.h"

namespace pf {

class EnemyController : public Component {
  PF_COMPONENT(EnemyController)
 public:
  static constexpr float c_JumpTime = 1;  // scaled seconds between "Jump" and "Idle"

  // Taken at start: the AnimationManager of the same object.
  Ref<AnimationManager> c_AnimationManager;

  // Run-time.
  TaskHandle m_BlockTimerCo;

  // Starts the jump timer; a timer already running starts over, so that the
  // "Idle" of an earlier jump does not cut the new one short.
  void InitBlockTimer();

  void OnStart() override;
  void OnEnable() override {}
  void OnDisable() override {}

  // "Jump", one scaled second, "Idle".
  Task BlockTimer();
};

}  // namespace pf
