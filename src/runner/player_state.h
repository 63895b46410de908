#pragma once
// The runner's state: grounded, dunking and knocked back. Grounded changes
// are published on OnJump; the knockback flag stays up for a half-second
// cool-down. The PlayerState that started last is reachable through Instance
// (a safe handle: it reads empty once that runner's scene is gone).

#include "core/event.h"
#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/task/task.h"

namespace pf {

class PlayerState : public Component {
  PF_COMPONENT(PlayerState)
 public:
  // Handlers take the new grounded flag.
  using JumpAction = void(bool flag);
  static Event<bool> OnJump;

  static Ref<PlayerState> Instance;
  // Puts the class-level state back as a fresh run finds it (core/class_state.h).
  static void ResetClassState();

  static constexpr float c_KnockbackSeconds = 0.5f;

  bool m_IsGrounded = false;  // the runner stands on the floor (the last SetGrounded)
  bool m_IsDunking = false;   // the runner is dunking (the last SetDunking; a basket gate clears it)
  bool m_Knockback = false;   // true while the knockback cool-down runs

  void OnStart() override;

  void SetGrounded(bool flag);
  void SetDunking(bool flag);
  // Starts the knockback cool-down unless one runs (it is not extended).
  void KnockbackTimer();
  bool IsKnockbackCoolDown() const { return m_Knockback; }

 private:
  Task KnockbackCoolDown();
};

}  // namespace pf
