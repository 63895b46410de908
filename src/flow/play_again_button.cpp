#include "flow/play_again_button.h"

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/scene.h"
#include "core/services/services.h"
#include "core/ui/ui.h"
#include "flow/bonus_board.h"
#include "flow/save.h"
#include "flow/ui_manager.h"
#include "hud/tween_ui.h"
#include "services/lookup.h"

namespace pf {

PF_REGISTER_COMPONENT(PlayAgainButton, Component) {
  PF_FIELD(isGameOver);
  PF_METHOD(TaskOnClick);
}

void PlayAgainButton::OnStart() {
  thisButton = GetComponent<Button>();
  Log("Get button ", thisButton->Owner().Name());
  Ref<PlayAgainButton> self = this;
  thisButton->AddClickHandler([self] {
    PlayAgainButton* b = self.Get();
    if (!b || !b->AcceptsClick()) return;
    b->Owner().GetWorld().Guard(*b, "TaskOnClick", [b] { b->TaskOnClick(); });
  });
  c_UIManager = &RequireComponentWithTag<UIManager>("Canvas");
  save = c_UIManager->GetComponent<Save>();
  // The end panels first start while a level is shown; a scene without a
  // collector leaves this empty and the click looks again.
  c_Collector = FindWithTag("Collector");
}

bool PlayAgainButton::PanelIsIn() const {
  for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
    const TweenUI* tween = t->Owner().GetComponent<TweenUI>();
    if (tween && tween->IsActiveAndEnabled() && tween->_tweenObject.IsRunning()) return false;
  }
  return true;
}

// The UI phase arms a pressed button before the per-frame updates: a press
// seen here while the panel still moves is marked until it is let go.
void PlayAgainButton::Update() {
  if (!thisButton || !thisButton->IsPressed())
    m_PressedWhileEntering = false;
  else if (!PanelIsIn())
    m_PressedWhileEntering = true;
}

SceneObject* PlayAgainButton::CurrentCollector() {
  if (!c_Collector) c_Collector = FindWithTag("Collector");
  return c_Collector.Get();
}

void PlayAgainButton::TaskOnClick() {
  Log("button clicked");
  // A scene with no collector is a mode of its own (the runner course): it
  // reports its score, and with no next cup level to go to, both buttons
  // play it again. The stored level stays as it is.
  const SceneObject* collector = CurrentCollector();
  const int reported = collector ? c_UIManager->m_CollectorCount : c_UIManager->m_Score;
  c_UIManager->InitLoadingScreen();
  const Scene& active = SceneManager::GetActiveScene();
  if (isGameOver) {
    Analytics::Progression(ProgressionStatus::Fail, active.name, reported);
    Log("Game Finished Event: Fail Level: ", c_UIManager->m_Score);
    // The stored level is unchanged: the same scene again.
    SceneManager::LoadScene(active.name, LoadSceneMode::Single);
  } else {
    Analytics::Progression(ProgressionStatus::Complete, active.name, reported);
    Log("Game Finished Event: Next Level: ", c_UIManager->m_Score);
    if (collector && FindActiveComponent<BonusBoard>())
      save->OnStartLoadLevel();  // a bonus board: back to the stored level, not past it
    else if (collector)
      save->InitNextLevel(static_cast<float>(c_UIManager->m_Place));
    else
      SceneManager::LoadScene(active.name, LoadSceneMode::Single);
  }
}

}  // namespace pf
