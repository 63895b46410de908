#pragma once
// The end panels' button. A click shows the loading panel, reports the level
// just played to analytics (Fail on the retry button, Complete on the next-
// level button, with the collector's count), then reloads the active scene
// (retry) or advances the stored level and loads the next one.

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class Button;
class UIManager;
class Save;
class Collector;

class PlayAgainButton : public Component {
  PF_COMPONENT(PlayAgainButton)
 public:
  bool isGameOver = false;  // true on the retry button of the lose panel

  void OnStart() override;
  void TaskOnClick();

 private:
  // The collector of the level being left: the one found at start while it
  // lives, else the current one by tag (the button outlives level scenes).
  Collector& CurrentCollector();

  Ref<Button> thisButton;
  Ref<UIManager> c_UIManager;
  Ref<Save> save;
  Ref<Collector> c_Collector;
};

}  // namespace pf
