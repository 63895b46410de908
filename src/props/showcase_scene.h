#pragma once
// Marks a scene that is not a level, such as the Street. Started from the
// program, such a scene plays on the game root, and the root greets it like
// a level: start panel up, play paused until the first tap. When this starts
// it puts the start panel away, so the props, the crowd and the weather run
// at once. A scene loaded without the game root (tools, tests) is left as
// it is.

#include "core/object/component.h"

namespace pf {

class ShowcaseScene : public Component {
  PF_COMPONENT(ShowcaseScene)
 public:
  void OnStart() override;
};

}  // namespace pf
