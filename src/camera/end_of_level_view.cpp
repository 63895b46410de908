/*
 * Waits each frame until the level is over and its outcome shows, then hands c_EndView to the
 * MoveCamera beside it, once.
 */
#include "camera/end_of_level_view.h"

#include "camera/move_camera.h"
#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "flow/ui_manager.h"
#include "services/lookup.h"

namespace pf {

PF_REGISTER_COMPONENT(EndOfLevelView, Component) { PF_FIELD(c_EndView); }

void EndOfLevelView::Update() {
  if (m_Started || !UIManager::s_IsLevelOver) return;
  // Looked up only until found; while there is no hub, the glide does not wait for an outcome.
  if (!c_UIManager)
    if (SceneObject* root = FindWithTag("Canvas")) c_UIManager = root->GetComponent<UIManager>();
  if (c_UIManager && !c_UIManager->OutcomeShown()) return;
  m_Started = true;  // once per level, even if the rig below is missing
  Require(GetComponent<MoveCamera>()).InitEndOfLevelCam(c_EndView.Get());
}

}  // namespace pf
