/*
 * Registers the bonus board component with its title as a field.
 */
#include "flow/bonus_board.h"

#include "core/fields/type_builder.h"

namespace pf {

PF_REGISTER_COMPONENT(BonusBoard, Component) { PF_FIELD(c_Title); }

}  // namespace pf
