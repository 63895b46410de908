/*
 * Registers the two start-panel fields and looks up the active LevelIntro afresh on each call.
 */
#include "flow/level_intro.h"

#include "core/fields/type_builder.h"
#include "core/object/world.h"

namespace pf {

PF_REGISTER_COMPONENT(LevelIntro, Component) {
  PF_FIELD(c_Hint);
  PF_FIELD(c_TutorialHand);
}

LevelIntro* LevelIntro::Current() { return FindActiveComponent<LevelIntro>(); }

}  // namespace pf
