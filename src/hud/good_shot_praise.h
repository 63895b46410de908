#pragma once
// Praises good shots in the main mode. A shot is good when it knocks at least
// c_MinCups cups that had not been hit before (one projectile knocks every cup
// in its reach in the same frame, so the cups of one shot arrive together).
// Each good shot asks the praise manager to play; the manager's cool-down
// keeps praises from piling up.
//
// The manager is the one on the game root (the object tagged "Canvas"),
// which is never pooled or deactivated, unless c_FeedbackManager names one.

#include <vector>

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class BobaCup;
class FeedbackManager;

class GoodShotPraise : public Component {
  PF_COMPONENT(GoodShotPraise)
 public:
  int c_MinCups = 1;                       // cups not hit before one shot must knock to be praised
  Ref<FeedbackManager> c_FeedbackManager;  // the praise manager; empty: the game root's

  void OnStart() override;
  void Update() override;

 private:
  bool Counted(const BobaCup* cup) const;
  std::vector<Ref<BobaCup>> m_Counted;  // cups already hit, praised or not
  std::vector<SceneObject*> m_Scratch;
};

}  // namespace pf
