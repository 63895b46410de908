#pragma once
// Pushes the runner's 3D body upward on every physics step (a lift that
// softens its fall; the scene sets UpForce).

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class Rigidbody;

class PlayerController : public Component {
  PF_COMPONENT(PlayerController)
 public:
  // Configurable; only UpForce is read.
  float speed = 0;          // not read
  float strafeSpeed = 0;    // not read
  float jumpForce = 0;      // not read
  bool isGrounded = false;  // not read
  float UpForce = 100;  // upward push on every physics step: a force (mass × units per second²); 0: none

  Ref<Rigidbody> c_Rb;  // the body on this object, taken at start

  void OnStart() override;
  void PhysicsUpdate() override { Move(); }
  // One upward push, continuous (scaled by the step, divided by the mass).
  void Move();
};

}  // namespace pf
