#pragma once
// Relays a named trigger to a character's animator. The finish line makes
// the player dance through it; content starts jumps and idles through it.

#include <string>

#include "core/object/component.h"
#include "core/render/animator.h"

namespace pf {

class AnimationManager : public Component {
  PF_COMPONENT(AnimationManager)
 public:
  // Configurable.
  Ref<Animator> c_Anim;  // the character's animator

  // Sets the trigger on the animator. Without an animator the call stops at
  // the missing reference (reported by the engine); the game runs on.
  void TriggerAnim(const std::string& animName);

  void OnStart() override {}
};

}  // namespace pf
