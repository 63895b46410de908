#pragma once
// The wiring of a runner course, as scene content: it starts the course's
// own pieces when the level starts (onCourseStart: the dress-up bar's set-up,
// the countdown), turns every pickup into the course's reward (onPickup:
// typically a score gain on the dress-up bar), and slides each basket whose
// gate was passed out of the way (the baskets of c_Baskets with the number
// the gate announced).

#include <vector>

#include "core/fields/field_types.h"
#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class ClearObject;

class RunnerCourse : public Component {
  PF_COMPONENT(RunnerCourse)
 public:
  EventBinding onCourseStart;
  EventBinding onPickup;
  std::vector<Ref<ClearObject>> c_Baskets;

  int m_Pickups = 0;       // pickups collected in this course
  int m_BasketsPassed = 0;

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnPickup(Vec3 _Position);
  void OnPassBasket(int _BasketIndex);
};

}  // namespace pf
