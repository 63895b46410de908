/*
 * Keeps the runner's flags for other components to read through Instance, which is empty until a
 * PlayerState has started. SetGrounded also publishes its flag, while KnockbackTimer hands its
 * flag to a timed task that lowers it again.
 */
#include "runner/player_state.h"

#include "core/channel_registry.h"
#include "core/class_state.h"
#include "core/fields/type_builder.h"
#include "core/log.h"
#include "sound/sound_cues.h"

namespace pf {

Event<bool> PlayerState::OnJump;
PF_REGISTER_CHANNEL(PlayerState, OnJump)
Ref<PlayerState> PlayerState::Instance;
void PlayerState::ResetClassState() {
  OnJump.Clear();
  Instance = {};
}
PF_REGISTER_CLASS_STATE(PlayerState)

PF_REGISTER_COMPONENT(PlayerState, Component) {
  PF_FIELD(m_IsGrounded);
  PF_FIELD(m_IsDunking);
  PF_FIELD(m_Knockback);
  PF_METHOD(SetGrounded);
  PF_METHOD(SetDunking);
  PF_METHOD(KnockbackTimer);
}

void PlayerState::OnStart() { Instance = this; }

void PlayerState::SetGrounded(bool flag) {
  // Stored before the event goes out, so a handler reading m_IsGrounded sees the new value.
  m_IsGrounded = flag;
  if (OnJump.HasSubscribers()) OnJump.Raise(flag);
}

void PlayerState::SetDunking(bool flag) {
  Log("SetDunking: ", flag);
  m_IsDunking = flag;
}

void PlayerState::KnockbackTimer() {
  // Without this, an earlier task would lower the flag in the middle of a later one's wait.
  if (m_Knockback) return;
  StartTask(KnockbackCoolDown());
}

Task PlayerState::KnockbackCoolDown() {
  m_Knockback = true;
  SoundCues::Knockback();
  co_await WaitSeconds(c_KnockbackSeconds);
  m_Knockback = false;
  Log("Set knockback: false ~~~~~~~~~~~~~~~~~~");
}

}  // namespace pf
