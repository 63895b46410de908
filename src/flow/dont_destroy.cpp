#include "flow/dont_destroy.h"

#include <vector>

#include "core/fields/type_builder.h"
#include "core/object/world.h"

namespace pf {

PF_REGISTER_COMPONENT(DontDestroy, Component) { PF_FIELD(tag); }

void DontDestroy::OnCreate() {
  World& world = Owner().GetWorld();
  // The own object is among the counted ones when it carries the tag, so two
  // means an earlier copy is already alive. Destruction takes effect at the
  // end of the frame; the copy's other components still run until then.
  if (CountUpToSelf(world) >= 2) world.Destroy(Owner());
  Owner().MarkPersistent();
}

int DontDestroy::CountUpToSelf(const World& world) const {
  // Objects made after this one do not count: when two copies arrive in the
  // same scene both are active while either is created, and counting them
  // all would remove both and leave the game without its root. A copy
  // already on its way out does not count either.
  std::vector<SceneObject*> tagged;
  world.FindAllWithTag(tag, tagged);
  int count = 0;
  for (const SceneObject* o : tagged) {
    if (o != &Owner() && o->IsDestroyRequested()) continue;
    if (o->CreationSerial() <= Owner().CreationSerial()) ++count;
  }
  return count;
}

}  // namespace pf
