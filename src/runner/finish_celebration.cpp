/*
 * Waits for the frame on which the hub's win panel turns from hidden to shown, then takes hold of
 * it, drops it below its place and tweens it home. m_Panel marks that hold until OnDisable clears
 * it, so the panel is delayed once per enabled spell. Without a hub or panel, LateUpdate does
 * nothing.
 */
#include "runner/finish_celebration.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "core/ui/ui.h"
#include "flow/ui_manager.h"

namespace pf {

PF_REGISTER_COMPONENT(FinishCelebration, Component) {
  PF_FIELD(c_Seconds);
  PF_FIELD(c_SlideSeconds);
}

void FinishCelebration::OnStart() {
  if (SceneObject* root = FindWithTag("Canvas")) c_UIManager = root->GetComponent<UIManager>();
}

// After every update, before the frame is drawn: the frame the panel comes
// up is already drawn with it held below.
void FinishCelebration::LateUpdate() {
  UIManager* hub = c_UIManager.Get();
  SceneObject* panel = hub ? hub->c_EndLevelWin.Get() : nullptr;
  const bool shown = panel && panel->ActiveInHierarchy();
  if (shown && !m_WasShown && !m_Panel) {
    if (RectTransform* rect = panel->GetComponent<RectTransform>()) {
      m_Panel = rect;
      // Read before the panel is moved: the tween's target and OnDisable's put-back both rely on
      // it.
      m_Home = rect->AnchoredPosition3D();
      rect->SetAnchoredPosition3D(m_Home + Vec3{0, -kBelow, 0});
      m_Slide = Tween::MoveAnchored(*rect, m_Home, c_SlideSeconds);
      m_Slide.SetDelay(c_Seconds).SetEase(Ease::OutCubic);
    }
  }
  m_WasShown = shown;
}

void FinishCelebration::OnDisable() {
  // Cancelled first, so the tween cannot move the panel after it is put back.
  m_Slide.Cancel();
  if (RectTransform* rect = m_Panel.Get()) rect->SetAnchoredPosition3D(m_Home);
  m_Panel = {};
  m_WasShown = false;
}

}  // namespace pf
