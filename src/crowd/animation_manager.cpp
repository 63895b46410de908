/*
 * Registers one animator reference and forwards each trigger name to it, keeping no state.
 */
#include "crowd/animation_manager.h"

#include "core/fields/type_builder.h"

namespace pf {

PF_REGISTER_COMPONENT(AnimationManager, Component) {
  PF_FIELD(c_Anim);
  PF_METHOD(TriggerAnim);
}

void AnimationManager::TriggerAnim(const std::string& animName) { c_Anim->SetTrigger(animName); }

}  // namespace pf
