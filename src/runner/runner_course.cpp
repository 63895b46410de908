#include "runner/runner_course.h"

#include "core/fields/type_builder.h"
#include "hud/collectable.h"
#include "runner/clear_object.h"
#include "runner/fail_trigger.h"

namespace pf {

PF_REGISTER_COMPONENT(RunnerCourse, Component) {
  PF_FIELD(onCourseStart);
  PF_FIELD(onPickup);
  PF_FIELD(c_Baskets);
}

void RunnerCourse::OnStart() {
  // Starts run after the level-load hooks of the root, so the hub is ready.
  m_Pickups = 0;
  m_BasketsPassed = 0;
  onCourseStart.Invoke();
}

void RunnerCourse::OnEnable() {
  Collectable::OnGrow.Subscribe<&RunnerCourse::OnPickup>(this);
  FailTrigger::OnPassBasket.Subscribe<&RunnerCourse::OnPassBasket>(this);
}

void RunnerCourse::OnDisable() {
  Collectable::OnGrow.Unsubscribe<&RunnerCourse::OnPickup>(this);
  FailTrigger::OnPassBasket.Unsubscribe<&RunnerCourse::OnPassBasket>(this);
}

void RunnerCourse::OnPickup(Vec3) {
  ++m_Pickups;
  onPickup.Invoke();
}

void RunnerCourse::OnPassBasket(int _BasketIndex) {
  ++m_BasketsPassed;
  for (const Ref<ClearObject>& basket : c_Baskets)
    if (basket && basket->m_BasketNumber == _BasketIndex) basket->MoveObject();
}

}  // namespace pf
