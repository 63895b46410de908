/*
 * Registers a component with no fields and no behaviour here.
 */
#include "board/win_shown_when_settled.h"

#include "core/fields/type_builder.h"

namespace pf {

PF_REGISTER_COMPONENT(WinShownWhenSettled, Component) {}

}  // namespace pf
