/*
 * Apply takes the hint and the hand's visibility from the current LevelIntro or falls back to
 * defaults, and Update reruns it only when the active scene's id differs from the one last
 * applied.
 */
#include "flow/start_panel_intro.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/scene.h"
#include "core/ui/ui.h"
#include "flow/level_intro.h"

namespace pf {

PF_REGISTER_COMPONENT(StartPanelIntro, Component) {
  PF_FIELD(c_HintText);
  PF_FIELD(c_Hand);
  PF_METHOD(Apply);
}

void StartPanelIntro::OnCreate() {
  // Read before Apply first writes to the text; any later it could be some level's line.
  if (c_HintText) m_DefaultHint = c_HintText->text;
}

void StartPanelIntro::OnEnable() { Apply(); }

void StartPanelIntro::Update() {
  if (SceneManager::GetActiveScene().id != m_SceneId) Apply();
}

void StartPanelIntro::Apply() {
  m_SceneId = SceneManager::GetActiveScene().id;
  const LevelIntro* intro = LevelIntro::Current();
  if (Text* hint = c_HintText.Get())
    hint->text = intro && !intro->c_Hint.empty() ? intro->c_Hint : m_DefaultHint;
  if (SceneObject* hand = c_Hand.Get()) {
    const bool show = intro ? intro->c_TutorialHand : true;
    if (hand->ActiveSelf() != show) hand->SetActive(show);
  }
}

}  // namespace pf
