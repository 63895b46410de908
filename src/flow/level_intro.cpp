#include "flow/level_intro.h"

#include "core/fields/type_builder.h"
#include "core/object/world.h"

namespace pf {

PF_REGISTER_COMPONENT(LevelIntro, Component) {
  PF_FIELD(c_Hint);
  PF_FIELD(c_TutorialHand);
}

LevelIntro* LevelIntro::Current() {
  World* world = World::Current();
  if (!world) return nullptr;
  for (Component* c : world->ComponentsOfType(StaticType()))
    if (c && c->Owner().ActiveInHierarchy()) return static_cast<LevelIntro*>(c);
  return nullptr;
}

}  // namespace pf
