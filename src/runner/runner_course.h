#pragma once
// The baskets of a runner course: when a basket gate is passed
// (FailTrigger::OnPassBasket), the baskets of c_Baskets with the number the
// gate announced slide out of the way. It also counts the course's pickups
// and gates passed, for the end-of-course report. (The rest of the course's
// wiring is a Sequencer: its channel cues cannot tell baskets apart.)

#include <vector>

#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class ClearObject;

class RunnerCourse : public Component {
  PF_COMPONENT(RunnerCourse)
 public:
  std::vector<Ref<ClearObject>>
      c_Baskets;  // the course's baskets; a passed gate slides those of its number away

  int m_Pickups = 0;  // pickups collected in this course
  int m_BasketsPassed = 0;

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnPickup(Vec3 position);
  void OnPassBasket(int basketIndex);
};

}  // namespace pf
