#include "runner/player_move.h"

#include "core/channel_registry.h"
#include "core/class_state.h"
#include "core/fields/type_builder.h"
#include "core/input.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/scene.h"
#include "flow/ui_manager.h"

namespace pf {

Event<Vec3, float, float> PlayerMove::OnMove;
PF_REGISTER_CHANNEL(PlayerMove, OnMove)
void PlayerMove::ResetClassState() { OnMove.Clear(); }
PF_REGISTER_CLASS_STATE(PlayerMove)

PF_REGISTER_COMPONENT(PlayerMove, Component) {
  PF_FIELD(ForwardSpeed);
  PF_FIELD(RotateSpeed);
  PF_METHOD(StopOnBarrier);
  PF_METHOD(StopMovement);
}

void PlayerMove::OnCreate() { OnLoadLevel(); }

void PlayerMove::OnLoadLevel() {
  Log("Load Player Move ", SceneManager::GetActiveScene().name);
  // Without a root the hub stays unbound: steering works, and only the
  // paused-touch start fails (and is reported) when it needs the hub.
  if (SceneObject* root = FindWithTag("Canvas")) c_UIManager = root->GetComponent<UIManager>();
}

void PlayerMove::StopOnBarrier() { m_LastMoveAmount = {}; }

void PlayerMove::StopMovement() { m_LastMoveAmount = {}; }

void PlayerMove::Update() {
  if (!UIManager::s_IsPaused) {
    MoveForward();
    return;
  }
  // Any pause is ended by holding the pointer, the first sample coming next
  // frame; all but game over, which ends the run (its panel's RETRY plays
  // the course again), so the runner cannot run on behind it.
  if (Input::PointerHeld() && !c_UIManager->IsGameOver()) c_UIManager->InitStartTutorial(false);
}

void PlayerMove::MoveForward() {
  float dx = 0;
  if (Input::PointerHeld()) {
    const Vec2 p2 = Input::PointerPosition();
    const Vec3 p{p2.x, p2.y, 0};
    // The bottom-left corner reads as "no previous position".
    if (ApproxEqual(m_LastPosition, Vec3{})) m_LastPosition = p;
    dx = p.x - m_LastPosition.x;
    m_LastPosition = p;
  }
  if (Input::PointerUp()) m_LastPosition = {};
  if (OnMove.HasSubscribers()) OnMove.Raise({dx, 0, 1}, ForwardSpeed, RotateSpeed);
}

}  // namespace pf
