#pragma once
// The start panel's row of the level's best stars: as many of c_Stars as the
// store holds for the level's layout take c_EarnedColor, the rest
// c_EmptyColor. In a scene that gives no stars the row's stars and caption
// are hidden. Refreshed when it is shown and whenever another scene is
// active.

#include <vector>

#include "core/math/color.h"
#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class Image;
class SceneObject;

class BestStarsDisplay : public Component {
  PF_COMPONENT(BestStarsDisplay)
 public:
  std::vector<Ref<Image>> c_Stars;             // left to right
  Ref<SceneObject> c_Caption;                  // "BEST" (optional)
  Color c_EarnedColor{1.0f, 0.83f, 0.31f, 1};  // a star the best has earned
  Color c_EmptyColor{0.85f, 0.8f, 0.78f, 1};   // a star not earned yet

  // The stars shown as earned (0 to 3), or -1 while the row is hidden.
  int ShownBest() const { return m_Shown; }
  void Refresh();

  void OnEnable() override;
  void Update() override;

 private:
  unsigned m_SceneId = 0;
  int m_Shown = -1;
};

}  // namespace pf
