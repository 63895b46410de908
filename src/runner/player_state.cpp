#include "runner/player_state.h"

#include "core/fields/type_builder.h"

namespace pf {

Event<bool> PlayerState::OnJump;

PF_REGISTER_COMPONENT(PlayerState, Component) {}

}  // namespace pf
