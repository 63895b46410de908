/*
 * Links a button to the player's mute choice: a click flips it, and LateUpdate redraws the icon
 * whenever the drawn state differs from what the audio reports.
 */
#include "sound/mute_toggle.h"

#include "core/audio/audio.h"
#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/ui/ui.h"
#include "sound/sound_cues.h"

namespace pf {

PF_REGISTER_COMPONENT(MuteToggle, Component) {
  PF_FIELD(c_Icon);
  PF_FIELD(c_OffMark);
  PF_FIELD(c_OnColor);
  PF_FIELD(c_OffColor);
  PF_METHOD(Toggle);
}

void MuteToggle::OnStart() {
  Button* button = GetComponent<Button>();
  if (!button) {
    ReportError("MuteToggle on " + Name() + ": no Button on the object, the sound cannot be switched");
    // The icon still follows the sound without a button: m_Shown is -1, so the first LateUpdate
    // draws it.
    return;
  }
  m_Button = button;
  // The handler captures a Ref and tests it, so a click after this component is gone does nothing.
  Ref<MuteToggle> self(this);
  m_Handler = button->AddClickHandler([self] {
    if (self) self->Toggle();
  });
  Show(Audio::IsMuted());
}

void MuteToggle::Toggle() {
  if (!Audio::HasOutput()) {
    Log("sound: no sound device, the sound stays off");
    return;
  }
  SoundCues::SetPlayerMuted(!Audio::PlayerMuted());
  Show(Audio::IsMuted());
}

// The state can change without a press (a test, another toggle): the
// button follows it.
void MuteToggle::LateUpdate() {
  if (m_Shown != (Audio::IsMuted() ? 1 : 0)) Show(Audio::IsMuted());
}

void MuteToggle::Show(bool muted) {
  m_Shown = muted ? 1 : 0;
  if (c_Icon) c_Icon->color = muted ? c_OffColor : c_OnColor;
  if (c_OffMark && c_OffMark->ActiveSelf() != muted) c_OffMark->SetActive(muted);
}

}  // namespace pf
