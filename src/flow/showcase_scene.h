#pragma once
// Marks a scene that is not a cup level, such as the Street, the runner
// course or the Debug scene. Started from the program, such a scene plays on
// the game root, and the root greets it like a level: start panel up, play
// paused until the first tap, the shot and level badges showing. When this
// starts it puts the start panel away (unless `c_PutStartPanelAway` is off,
// as on the runner course, where the first touch starts the run), so the
// scene runs at once. It also hides the root's children named in
// `c_HiddenHud` while the scene lasts and shows them again when it goes; one
// already hidden stays hidden. An entry may be a path below the root
// ("StartPanel/StartHint"). A scene that keeps the start panel can give it
// its own words: `c_StartTitle` and `c_StartBody`, when not empty, replace
// the panel's title and body while the scene lasts (the cup levels' words
// come back after). `c_ShownHud` names root children (hidden in the cup
// levels) that the scene shows while it lasts, such as the start panel's
// drag hint on the runner course; `c_KeepModeChoice` keeps the row of mode
// buttons up while the scene lasts (the street, a place to rest). A scene
// loaded without the game root (tools, tests) is left as it is.

#include <string>
#include <vector>

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class ModeChoice;
class Text;

class ShowcaseScene : public Component {
  PF_COMPONENT(ShowcaseScene)
 public:
  // Configurable: names of the root's children hidden while the scene lasts.
  std::vector<std::string> c_HiddenHud{"ShotBadge", "ShotCaption", "LevelBadge", "LevelCaption"};
  std::vector<std::string>
      c_ShownHud;                   // root children (hidden in the cup levels) shown while the scene lasts
  bool c_PutStartPanelAway = true;  // put the start panel away at once; off: the first touch starts play
  bool c_KeepModeChoice = false;    // keep the row of mode buttons up while the scene lasts
  std::string c_StartTitle;         // the start panel's title while the scene lasts; empty: the root's own
  std::string c_StartBody;          // the start panel's body while the scene lasts; empty: the root's own

  // Where the start panel's words live below the root.
  static constexpr const char* kStartTitlePath = "StartPanel/StartPanelTitle";
  static constexpr const char* kStartBodyPath = "StartPanel/StartBody";

  void OnStart() override;
  void OnDisable() override;

 private:
  struct ReplacedText {
    Ref<Text> text;
    std::string original;
  };
  void ReplaceText(SceneObject& root, const char* path, const std::string& words);

  std::vector<Ref<SceneObject>> m_Hidden;  // what this hid, to show again
  std::vector<Ref<SceneObject>> m_Shown;   // what this showed, to hide again
  Ref<ModeChoice> m_KeptModes;             // the mode row this keeps up
  std::vector<ReplacedText> m_Replaced;    // what this reworded, to give back
};

}  // namespace pf
