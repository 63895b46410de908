#pragma once
// Starts the camera rig's end-of-level glide toward c_EndView once, in the
// first frame the level's outcome shows (the hub's win or lose panel), so the
// camera stays on the board while the last shot flies and the pearls fall.
// Without a hub it starts in the first frame the level is over. Sits next to
// a MoveCamera.

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class SceneObject;
class UIManager;

class EndOfLevelView : public Component {
  PF_COMPONENT(EndOfLevelView)
 public:
  Ref<SceneObject> c_EndView;  // where the camera ends up framing the level
  bool m_Started = false;
  Ref<UIManager> c_UIManager;  // found on the game root when first needed

  void Update() override;
};

}  // namespace pf
