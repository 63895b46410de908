#pragma once
// The end panels' button. A click shows the loading panel, reports the level
// just played to analytics (Fail on the retry button, Complete on the next-
// level button, with the collector's count, as the hub was told it), then
// reloads the active scene (retry) or advances the stored level and loads the
// next one. A scene without a collector (the runner course) has no next cup
// level: it reports the hub's score, and both buttons play the scene again.
//
// A panel may slide or pop in (a TweenUI on the panel or above the button):
// until it is fully in, the button takes no click, and a press that began
// while it was still entering does not click when it is released. So a
// finger already on the screen when the panel arrives never retries or
// leaves a level by accident.

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class Button;
class UIManager;
class Save;
class SceneObject;

class PlayAgainButton : public Component {
  PF_COMPONENT(PlayAgainButton)
 public:
  bool isGameOver = false;  // true on the retry button of the lose panel

  void OnStart() override;
  void Update() override;
  void TaskOnClick();

  // True once no entrance tween of the button or of a UI ancestor runs.
  bool PanelIsIn() const;
  // The button takes this click: its panel is in and the press began after.
  bool AcceptsClick() const { return PanelIsIn() && !m_PressedWhileEntering; }

 private:
  // The collector object of the level being left: the one found at start
  // while it lives, else the current one by tag (the button outlives level
  // scenes); null in a scene without one. Its count comes from the hub,
  // which the collector tells.
  SceneObject* CurrentCollector();

  Ref<Button> thisButton;
  Ref<UIManager> c_UIManager;
  Ref<Save> save;
  Ref<SceneObject> c_Collector;
  bool m_PressedWhileEntering = false;
};

}  // namespace pf
