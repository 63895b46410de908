/*
 * Decides each frame whether the row of mode buttons shows, which buttons stand in it and where,
 * and turns a click into a scene load. ModeChoice combines the hub's state with the buttons' held
 * presses, while each ModeButton compares its own target with the active scene. The row's children
 * are gathered anew each frame, so buttons may come and go.
 */
#include "flow/mode_choice.h"

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "core/scene.h"
#include "core/ui/ui.h"
#include "flow/save.h"
#include "flow/ui_manager.h"
#include "services/lookup.h"

namespace pf {

PF_REGISTER_COMPONENT(ModeChoice, Component) {
  PF_FIELD(c_Row);
  PF_FIELD(c_Spacing);
}

PF_REGISTER_COMPONENT(ModeButton, Component) {
  PF_FIELD(c_Scene);
  PF_METHOD(TaskOnClick);
}

bool ModeChoice::IsShown() const { return c_Row && c_Row->ActiveSelf(); }

// After every update: the hub has taken the frame's first tap by then.
void ModeChoice::LateUpdate() {
  SceneObject* row = c_Row.Get();
  const UIManager* hub = GetComponent<UIManager>();
  if (!row || !hub) return;
  m_Buttons.clear();
  for (Transform* child : row->GetTransform().Children())
    if (auto* b = child->Owner().GetComponent<ModeButton>()) m_Buttons.push_back(b);
  bool pressed = false;
  for (const ModeButton* b : m_Buttons) pressed = pressed || b->IsPressed();
  const SceneObject* start = hub->c_StartTutorial.Get();
  const bool waiting = hub->levelNotStarted && UIManager::s_IsPaused && !UIManager::s_IsLevelOver && start &&
                       start->ActiveSelf();
  const SceneObject* loading = hub->c_Loading.Get();
  // An active loading panel overrides all three reasons to show, even a held press or SetKeptUp.
  const bool show = (waiting || m_KeptUp || pressed) && !(loading && loading->ActiveSelf());
  if (row->ActiveSelf() != show) row->SetActive(show);
  if (!show) return;

  // Two passes are needed: the number of shown buttons must be final before the first one is
  // placed, because it sets where the row begins.
  int shown = 0;
  for (ModeButton* b : m_Buttons) {
    const bool leads = b->LeadsElsewhere();
    if (b->Owner().ActiveSelf() != leads) b->Owner().SetActive(leads);
    if (leads) ++shown;
  }
  int i = 0;
  for (ModeButton* b : m_Buttons) {
    if (!b->Owner().ActiveSelf()) continue;
    auto* rect = b->GetComponent<RectTransform>();
    if (!rect) continue;
    const Vec2 at = rect->AnchoredPosition();
    // Centres the row on x = 0 and keeps each button's y. At spacing 420, three buttons stand at
    // -420, 0 and 420, two at -210 and 210.
    rect->SetAnchoredPosition(
        {(static_cast<float>(i++) - static_cast<float>(shown - 1) * 0.5f) * c_Spacing, at.y});
  }
}

void ModeButton::OnStart() {
  thisButton = GetComponent<Button>();
  // The handler captures a Ref and tests it on each click, so a click that comes after this
  // component is gone does nothing.
  Ref<ModeButton> self = this;
  thisButton->AddClickHandler([self] {
    if (ModeButton* b = self.Get()) b->Owner().GetWorld().Guard(*b, "TaskOnClick", [b] { b->TaskOnClick(); });
  });
  c_UIManager = &RequireComponentWithTag<UIManager>("Canvas");
  save = c_UIManager->GetComponent<Save>();
}

bool ModeButton::IsPressed() const { return thisButton && thisButton->IsPressed(); }

bool ModeButton::LeadsElsewhere() const {
  const std::string& active = SceneManager::GetActiveScene().name;
  // Any cup level counts as being there already: in "Scene7" this gives false, in a scene that
  // LevelOfScene maps to 0 it gives true.
  if (c_Scene.empty()) return Save::LevelOfScene(active) == 0;
  return active != c_Scene;
}

void ModeButton::TaskOnClick() {
  Log("Mode: ", c_Scene.empty() ? std::string("cup levels") : c_Scene);
  c_UIManager->InitLoadingScreen();
  if (c_Scene.empty()) {
    // Back to the level the store holds, as the boot loads it: the level
    // reached is read again, never lowered.
    save->OnStartLoadLevel();
  } else {
    SceneManager::LoadScene(c_Scene, LoadSceneMode::Single);
  }
}

}  // namespace pf
