/*
 * Registers Text as a component with its fields; alignment is an enum with three named choices.
 */
#include "core/fields/type_builder.h"
#include "core/ui/ui.h"

namespace pf {

PF_REGISTER_COMPONENT(Text, Component) {
  PF_FIELD(text);
  PF_FIELD(color);
  PF_FIELD(fontSize);
  PF_ENUM(alignment, "Left", "Center", "Right");
  PF_FIELD(bold);
  PF_FIELD(outlineColor);
  PF_FIELD(outlineWidth);
}

}  // namespace pf
