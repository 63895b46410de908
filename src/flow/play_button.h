#pragma once
// The start panel's button: a click starts the level by the hub's first-tap
// rule (the game waits for its first tap and the pointer went down this frame).

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class Button;
class UIManager;

class PlayButton : public Component {
  PF_COMPONENT(PlayButton)
 public:
  void OnStart() override;
  void TaskOnClick();

 private:
  Ref<Button> thisButton;
  Ref<UIManager> canvas;
};

}  // namespace pf
