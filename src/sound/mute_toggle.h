#pragma once
// The sound button on the HUD: a press turns the game's sound off or back on
// (SoundCues saves the choice). It is a normal UI button, so a press that
// begins on it never fires a shot.
//
// It shows the sound as the player hears it: with no sound device the game
// reads as muted, the button shows the sound off, and a press leaves the
// saved choice as it was (there is nothing to turn on).

#include "core/math/color.h"
#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class Button;
class Image;
class Text;

class MuteToggle : public Component {
  PF_COMPONENT(MuteToggle)
 public:
  Ref<Text> c_Icon;                         // the note, coloured by the state
  Ref<SceneObject> c_OffMark;               // shown while the sound is off
  Color c_OnColor{1, 0.435f, 0.612f, 1};    // the note while the sound is on
  Color c_OffColor{0.6f, 0.55f, 0.57f, 1};  // the note while the sound is off

  void OnStart() override;
  void LateUpdate() override;
  void Toggle();

 private:
  void Show(bool muted);
  Ref<Button> m_Button;
  int m_Handler = -1;
  int m_Shown = -1;  // the state drawn: 1 muted, 0 on, -1 not yet
};

}  // namespace pf
