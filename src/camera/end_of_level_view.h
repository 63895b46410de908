#pragma once
// Starts the camera rig's end-of-level glide toward c_EndView once, in the
// first frame the level is over (won or lost). Sits next to a MoveCamera.

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class SceneObject;

class EndOfLevelView : public Component {
  PF_COMPONENT(EndOfLevelView)
 public:
  Ref<SceneObject> c_EndView;  // where the camera ends up framing the level
  bool m_Started = false;

  void Update() override;
};

}  // namespace pf
