/*
 * The push acts on the Rigidbody fetched from this object at start, which replaces whatever the
 * scene stored in c_Rb.
 */
#include "runner/player_controller.h"

#include "core/fields/type_builder.h"
#include "core/physics/physics3d.h"

namespace pf {

PF_REGISTER_COMPONENT(PlayerController, Component) {
  PF_FIELD(speed);
  PF_FIELD(strafeSpeed);
  PF_FIELD(jumpForce);
  PF_FIELD(c_Rb);
  PF_FIELD(isGrounded);
  PF_FIELD(UpForce);
}

void PlayerController::OnStart() { c_Rb = GetComponent<Rigidbody>(); }

void PlayerController::Move() { c_Rb->AddForce({0, UpForce, 0}, ForceMode::Force); }

}  // namespace pf
