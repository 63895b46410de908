#pragma once
// The runner's steering input. Every unpaused frame it publishes one sample
// on OnMove: the horizontal pointer travel in pixels since the last held
// frame, with the two configured speeds. It moves nothing itself; a mover in
// the scene (RunnerMover) turns the samples into motion. While the game is
// paused, holding the pointer down starts play.

#include "core/event.h"
#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class UIManager;

class PlayerMove : public Component {
  PF_COMPONENT(PlayerMove)
 public:
  // Handlers take (amount: (dx, 0, 1), forwardSpeed, rotateSpeed).
  using InputAction = void(Vec3 amount, float forwardSpeed, float rotateSpeed);
  static Event<Vec3, float, float> OnMove;
  // Puts the class-level state back as a fresh run finds it (core/class_state.h).
  static void ResetClassState();

  float ForwardSpeed = 0;  // sent with every steering sample: the runner's forward speed, units per second
  float RotateSpeed = 0;   // sent with every steering sample: world units a full-width drag steers

  Vec2 m_LastMoveAmount{};
  Vec3 m_LastPosition{};  // pointer position of the last held frame; zero: none
  Ref<UIManager> c_UIManager;

  void OnCreate() override;
  void Update() override;

  // Binds to the hub on the game root (called when created).
  void OnLoadLevel();
  void StopOnBarrier();
  void StopMovement();
  // Takes one steering sample and publishes it.
  void MoveForward();
};

}  // namespace pf
