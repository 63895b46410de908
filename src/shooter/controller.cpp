#include "shooter/controller.h"

#include <algorithm>
#include <limits>
#include <string>

#include "board/collector.h"
#include "core/fields/type_builder.h"
#include "core/input.h"
#include "core/log.h"
#include "core/math/quat.h"
#include "core/object/world.h"
#include "core/physics/physics3d.h"
#include "core/render/camera.h"
#include "core/render/particles.h"
#include "core/time.h"
#include "core/ui/ui.h"
#include "flow/ui_manager.h"
#include "services/object_pool.h"
#include "shooter/fire_deform.h"
#include "shooter/shot_shield.h"
#include "shooter/shot_ui.h"
#include "sound/sound_cues.h"
#include "targets/projectile.h"

namespace pf {

PF_REGISTER_COMPONENT(Controller, Component) {
  PF_FIELD(c_LayerMask);
  PF_FIELD(c_StrawLaunchParticles);
  PF_FIELD(c_FireDeform);
  PF_FIELD(c_StartPosition);
  PF_FIELD(c_StartRotation);
  PF_FIELD(c_StrawEnd);
  PF_FIELD(c_HandPivot);
  PF_FIELD(c_StartShotCount);
  PF_METHOD(OnLoadLevel);
}

void Controller::OnCreate() { OnLoadLevel(); }

void Controller::OnLoadLevel() {
  SceneObject& root = *Ref<SceneObject>(FindWithTag("Canvas"));
  c_ShotUI = root.GetComponent<ShotUI>();
  c_UIManager = root.GetComponent<UIManager>();
  cam = Camera::Main();

  coolDown = false;
  if (c_StartShotCount < 1) {
    ReportError(Owner().Name() + ": Controller.c_StartShotCount must be at least 1, got " +
                std::to_string(c_StartShotCount) + "; the level gets " + std::to_string(kDefaultShotCount));
    c_StartShotCount = kDefaultShotCount;
  }
  m_ShotCount = c_StartShotCount;
  c_ShotUI->UpdateShots(m_ShotCount);

  Log("OnLevelLoaded ");

  GetTransform().SetEulerAngles(c_StartRotation);
  GetTransform().SetPosition(c_StartPosition);

  c_Collector = Ref<SceneObject>(FindWithTag("Collector"))->GetComponent<Collector>();
}

void Controller::Update() {
  // Where a press began is noted even while paused: the press on the start
  // panel's PLAY begins while the level waits for its first tap.
  TrackPressOrigin();
  if (UIManager::s_IsPaused) return;
  ThrowInput();
}

void Controller::TrackPressOrigin() {
  if (Input::PointerDown())
    m_PressOnUI = PressBeganOnButton(Owner().GetWorld()) ||
                  ShotShield::AnyAt(Owner().GetWorld(), Input::PointerPosition());
  if (!Input::PointerHeld()) m_PressOnUI = false;
}

void Controller::ThrowInput() {
  // A press on a button is the player's answer to the UI: PLAY must not
  // spend one of the six shots, and a shot fired by NEXT or RETRY could
  // change the outcome under their finger. Any other press fires, the tap
  // elsewhere on the board that puts the start panel away included.
  if (!coolDown && Input::PointerHeld() && m_ShotCount >= 1 && !m_PressOnUI)
    InitFire(Input::PointerPosition());
  CoolTimer();
}

void Controller::CoolTimer() {
  if (!coolDown) return;
  coolTimer -= Time::DeltaTime();
  if (coolTimer <= 0) coolDown = false;
}

void Controller::InitFire(Vec2 position) {
  SetNewTarget(position);
  StartTask(Launch(targetObject));
  coolDown = true;
  coolTimer = setCoolTime;
  UpdateShotCount();
}

void Controller::SetNewTarget(Vec2 mousePos) {
  // A camera that comes later in the scene than the controller is not yet
  // enabled when the controller is created: look it up again.
  if (!cam) cam = Camera::Main();
  Ray ray = cam->ScreenPointToRay({mousePos.x, mousePos.y, 0});
  RaycastHit hit;
  if (!Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity(), c_LayerMask)) return;
  targetObject = hit.point;
  // The pool has usually started the marker's effect already; starting it
  // again would emit a second burst on the same spot.
  if (SceneObject* marker = ObjectPool::Instance->SpawnFromPool("Tap", hit.point))
    if (auto* particles = marker->GetComponent<ParticleSystem>(); particles && !particles->IsPlaying())
      particles->Play();
}

Task Controller::Launch(Vec3 target) {
  // Counted from the start until the task ends, however it ends (no
  // projectile in the pool, the level unloaded, a missing reference).
  ++m_LaunchesPending;
  struct PendingMark {
    int& count;
    ~PendingMark() { --count; }
  } pending{m_LaunchesPending};
  c_FireDeform->FireTransform();
  elapsedFrames = 0;
  Quat endRotation = Quat::LookRotation(target - c_HandPivot->GetTransform().Position(), Vec3::Up());
  Quat startRotation = GetTransform().Rotation();
  while (elapsedFrames < interpolationFramesCount) {
    float t = std::clamp(static_cast<float>(elapsedFrames) / interpolationFramesCount, 0.0f, 1.0f);
    c_HandPivot->GetTransform().SetRotation(Nlerp(startRotation, endRotation, t));
    ++elapsedFrames;
    co_await WaitEndOfFrame();
  }
  co_await WaitSeconds(0.25f);

  SceneObject* shot =
      ObjectPool::Instance->SpawnFromPool("BobaProjectile", c_StrawEnd->GetTransform().Position());
  if (!shot) co_return;
  Ref<Rigidbody>(shot->GetComponent<Rigidbody>())->SetUseGravity(false);
  c_StrawLaunchParticles->Play();
  Ref<Projectile>(shot->GetComponent<Projectile>())->Fire(target);
  SoundCues::Shot();
}

void Controller::UpdateShotCount() {
  m_ShotCount -= 1;
  c_ShotUI->UpdateShots(m_ShotCount);
  TestGameOver();
}

void Controller::TestGameOver() {
  if (m_ShotCount > 0) return;
  c_UIManager->EndLevel(c_Collector->IsWin());
}

}  // namespace pf
