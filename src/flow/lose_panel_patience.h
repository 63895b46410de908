#pragma once
// Holds the lose panel's entrance back while pearls are still falling: a
// level that ended lost turns into a win when the pearls still in play
// bring the count to the target, and a lose panel that came up meanwhile
// would tell the player "not enough pearls" about a level being won. The
// panel's own tween delay runs first; after it, as long as any pearl still
// moves faster than c_StillSpeed (and for at most c_MaxWait after the panel
// was shown), the entrance is kept at its start, off screen. The late win,
// when it comes, hides the panel before anyone saw it. The rules of the
// level's end are untouched: only when the panel shows changes.

#include <vector>

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class SceneObject;
class TweenUI;

class LosePanelPatience : public Component {
  PF_COMPONENT(LosePanelPatience)
 public:
  Ref<TweenUI> c_Tween;       // the panel's entrance (default: the TweenUI on this object)
  float c_StillSpeed = 0.5f;  // units per second below which a pearl counts as settled
  float c_MaxWait = 9;        // scaled seconds after the panel was shown

  // The room for the look at the pearls is taken with the scene, not when
  // the panel first shows at the end of a level.
  LosePanelPatience() { m_Pearls.reserve(1024); }

  void OnEnable() override;
  void Update() override;

  // Whether any pearl of the board still moves faster than c_StillSpeed.
  bool PearlsStillFalling();

 private:
  double m_ShownAt = 0;
  bool m_Holding = false;
  std::vector<SceneObject*> m_Pearls;
};

}  // namespace pf
