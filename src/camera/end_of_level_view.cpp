#include "camera/end_of_level_view.h"

#include "camera/move_camera.h"
#include "core/fields/type_builder.h"
#include "flow/ui_manager.h"
#include "services/lookup.h"

namespace pf {

PF_REGISTER_COMPONENT(EndOfLevelView, Component) { PF_FIELD(c_EndView); }

void EndOfLevelView::Update() {
  if (m_Started || !UIManager::s_IsLevelOver) return;
  m_Started = true;  // once per level, even if the rig below is missing
  Require(GetComponent<MoveCamera>()).InitEndOfLevelCam(c_EndView.Get());
}

}  // namespace pf
