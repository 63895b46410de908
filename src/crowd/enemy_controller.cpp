/*
 * Plays a jump and, after a wait, the idle animation through the object's AnimationManager, with
 * one task handle ensuring that at most one timer runs.
 */
#include "crowd/enemy_controller.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"

namespace pf {

PF_REGISTER_COMPONENT(EnemyController, Component) { PF_METHOD(InitBlockTimer); }

void EnemyController::OnStart() {
  c_AnimationManager = Ref<AnimationManager>(GetComponent<AnimationManager>());
}

void EnemyController::InitBlockTimer() {
  if (m_BlockTimerCo) StopTask(m_BlockTimerCo);
  m_BlockTimerCo = StartTask(BlockTimer());
}

Task EnemyController::BlockTimer() {
  c_AnimationManager->TriggerAnim("Jump");
  co_await WaitSeconds(c_JumpTime);
  c_AnimationManager->TriggerAnim("Idle");
  // Clearing the handle tells InitBlockTimer that there is no timer left to stop.
  m_BlockTimerCo = {};
}

}  // namespace pf
