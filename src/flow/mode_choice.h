#pragma once
// The game's other modes, reachable from the game itself: a small row of
// buttons on the game root under the start panel ("RUN" for the runner
// course, "STREET" for the street, "CUPS" back to the cup levels). Each
// button is a ModeButton that names the scene it opens; an empty name means
// the cup level the store holds, so coming back never loses or lowers the
// level reached.
//
// ModeChoice (on the game root) shows the row while a level waits for its
// first tap behind the start panel, while a place to rest keeps it up (the
// street, through ShowcaseScene), and while a press that began on one of its
// buttons is held: the first tap of a level puts the start panel away at
// once, and the row must stay for that press to click. It hides a button
// that leads to where the player already is, and spaces the others evenly.

#include <string>
#include <vector>

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class Button;
class ModeButton;
class Save;
class SceneObject;
class UIManager;

class ModeChoice : public Component {
  PF_COMPONENT(ModeChoice)
 public:
  // Configurable.
  Ref<SceneObject> c_Row;  // the row; its children carry the ModeButtons
  float c_Spacing = 420;   // canvas units between the middles of two buttons

  // A scene where the player rests (the street) keeps the row up while it lasts.
  void SetKeptUp(bool keptUp) { m_KeptUp = keptUp; }
  bool IsShown() const;

  void LateUpdate() override;

 private:
  bool m_KeptUp = false;
  std::vector<ModeButton*> m_Buttons;  // reused every frame
};

class ModeButton : public Component {
  PF_COMPONENT(ModeButton)
 public:
  // Configurable: the scene it opens; empty for the stored cup level.
  std::string c_Scene;

  void OnStart() override;
  void TaskOnClick();
  // The button leads somewhere else than the scene being played.
  bool LeadsElsewhere() const;
  bool IsPressed() const;

 private:
  Ref<Button> thisButton;
  Ref<UIManager> c_UIManager;
  Ref<Save> save;
};

}  // namespace pf
