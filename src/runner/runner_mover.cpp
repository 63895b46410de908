/*
 * Turns steering samples into velocity for the runner's body. Steer runs on PlayerMove's event and
 * only stores a target x, a forward speed and the frame number; PhysicsUpdate reads them on the
 * physics steps and sets the velocity, unless a knockback started by OnCollisionEnter is still
 * running. Vertical speed is passed through unchanged everywhere but in Hop.
 */
#include "runner/runner_mover.h"

#include <algorithm>
#include <cmath>

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/physics/physics3d.h"
#include "core/render/camera.h"
#include "core/time.h"
#include "flow/ui_manager.h"
#include "runner/grounded.h"
#include "runner/player_move.h"
#include "runner/player_state.h"

namespace pf {

PF_REGISTER_COMPONENT(RunnerMover, Component) {
  PF_FIELD(c_TrackCenterX);
  PF_FIELD(c_TrackHalfWidth);
  PF_FIELD(c_MaxSideSpeed);
  PF_FIELD(c_KnockbackSpeed);
  PF_FIELD(c_HopSpeed);
  PF_FIELD(c_BarrierClearSeconds);
  PF_FIELD(c_BarrierLayers);
  PF_FIELD(onKnockback);
  PF_METHOD(Hop);
}

void RunnerMover::OnStart() {
  c_Body = GetComponent<Rigidbody>();
  // Starting from the body's own x keeps a runner already on the track from sliding sideways
  // before the first drag.
  m_TargetX = std::clamp(GetTransform().Position().x, c_TrackCenterX - c_TrackHalfWidth,
                         c_TrackCenterX + c_TrackHalfWidth);
}

void RunnerMover::OnEnable() {
  PlayerMove::OnMove.Subscribe<&RunnerMover::Steer>(this);
  Grounded::OnGrounded.Subscribe<&RunnerMover::OnGrounded>(this);
}

void RunnerMover::OnDisable() {
  PlayerMove::OnMove.Unsubscribe<&RunnerMover::Steer>(this);
  Grounded::OnGrounded.Unsubscribe<&RunnerMover::OnGrounded>(this);
}

void RunnerMover::Steer(Vec3 amount, float forwardSpeed, float rotateSpeed) {
  const float width = static_cast<float>(std::max(1, Screen::Width()));
  // With a rotateSpeed of 8, a 270-pixel drag on a 1080-pixel screen gives 0.25 * 8 = 2 units.
  const float side = amount.x / width * rotateSpeed;
  // A NaN would pass through the clamp and stay in m_TargetX, because later samples add to it.
  if (std::isfinite(side))
    m_TargetX =
        std::clamp(m_TargetX + side, c_TrackCenterX - c_TrackHalfWidth, c_TrackCenterX + c_TrackHalfWidth);
  m_ForwardSpeed = std::isfinite(forwardSpeed) ? forwardSpeed * amount.z : 0;
  m_SampleFrame = Time::FrameCount();
}

bool RunnerMover::IsRunning() const {
  // Samples come from the per-frame updates, after this frame's physics: the
  // last one is from this frame or the one before while play goes on.
  return !UIManager::s_IsLevelOver && Time::FrameCount() - m_SampleFrame <= 1;
}

void RunnerMover::PhysicsUpdate() {
  Rigidbody& body = *c_Body;
  const Vec3 v = body.Velocity();
  PlayerState* state = PlayerState::Instance.Get();
  // Returning before any SetVelocity matters: the next step would otherwise overwrite the backward
  // speed.
  if (state && state->IsKnockbackCoolDown()) return;  // the push back plays out
  if (!IsRunning()) {
    body.SetVelocity({0, v.y, 0});
    return;
  }
  const float step = std::max(Time::FixedDeltaTime(), 1e-4f);
  // The speed that reaches the target in one step, then capped. With a 0.02 s step, 0.1 units away
  // asks for 5 units per second; 1 unit away asks for 50 and gets the default cap of 14.
  const float side = std::clamp((m_TargetX - body.Position().x) / step, -c_MaxSideSpeed, c_MaxSideSpeed);
  body.SetVelocity({side, v.y, m_ForwardSpeed});
}

void RunnerMover::OnCollisionEnter(const Collision& collision) {
  if (!collision.collider || !c_BarrierLayers.Contains(collision.collider->Owner().Layer())) return;
  PlayerState& state = *PlayerState::Instance;
  if (state.IsKnockbackCoolDown()) return;
  // Counted from the start of the knock, so with the defaults 0.5 s of the 1.5 s pass in the
  // cool-down and about 1 s is left for steering clear.
  if (Time::GameTime() - m_LastKnockTime < c_BarrierClearSeconds) return;  // it only stops the runner
  m_LastKnockTime = Time::GameTime();
  state.KnockbackTimer();
  if (auto* move = GetComponent<PlayerMove>()) move->StopOnBarrier();
  const Vec3 v = c_Body->Velocity();
  c_Body->SetVelocity({v.x, v.y, -c_KnockbackSpeed});
  onKnockback.Invoke();
}

void RunnerMover::OnGrounded() {
  if (PlayerState* state = PlayerState::Instance.Get()) state->SetGrounded(true);
}

void RunnerMover::Hop() {
  // Replaces the vertical speed instead of adding to it, so a hop starts equally fast from a fall
  // or from rest.
  const Vec3 v = c_Body->Velocity();
  c_Body->SetVelocity({v.x, c_HopSpeed, v.z});
}

}  // namespace pf
