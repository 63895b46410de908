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
  float speed = 0;
  float strafeSpeed = 0;
  float jumpForce = 0;
  bool isGrounded = false;
  float UpForce = 100;

  Ref<Rigidbody> c_Rb;  // the body on this object, taken at start

  void OnStart() override;
  void PhysicsUpdate() override { Move(); }
  // One upward push, continuous (scaled by the step, divided by the mass).
  void Move();
};

}  // namespace pf
