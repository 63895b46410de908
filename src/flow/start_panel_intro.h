#pragma once
// Fits the start panel to the level behind it: the hint text becomes the
// level's own line (LevelIntro), and the tutorial hand shows only where the
// level asks for it. A scene without a LevelIntro gets the panel as the boot
// scene built it: its own text, the hand shown. Applied when the panel is
// shown and whenever another scene is active.

#include <string>

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class SceneObject;
class Text;

class StartPanelIntro : public Component {
  PF_COMPONENT(StartPanelIntro)
 public:
  Ref<Text> c_HintText;     // the panel's hint; the level's own line replaces its words
  Ref<SceneObject> c_Hand;  // the tutorial hand, shown only where the level asks for it

  void Apply();

  void OnCreate() override;
  void OnEnable() override;
  void Update() override;

 private:
  std::string m_DefaultHint;
  unsigned m_SceneId = 0;
};

}  // namespace pf
