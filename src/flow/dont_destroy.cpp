#include "flow/dont_destroy.h"

#include "core/fields/type_builder.h"
#include "core/object/world.h"

namespace pf {

PF_REGISTER_COMPONENT(DontDestroy, Component) { PF_FIELD(tag); }

void DontDestroy::OnCreate() {
  World& world = Owner().GetWorld();
  // The own object is among the counted ones when it carries the tag, so two
  // means an earlier copy is already alive. Destruction takes effect at the
  // end of the frame; the copy's other components still run until then.
  if (world.CountWithTag(tag) >= 2) world.Destroy(Owner());
  Owner().MarkPersistent();
}

}  // namespace pf
