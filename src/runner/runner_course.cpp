/*
 * Listens to the pickup and basket gate channels while enabled, counting both and moving the
 * baskets that match a passed gate. Each Subscribe in OnEnable needs its Unsubscribe in OnDisable.
 */
#include "runner/runner_course.h"

#include "core/fields/type_builder.h"
#include "hud/collectable.h"
#include "runner/clear_object.h"
#include "runner/fail_trigger.h"

namespace pf {

PF_REGISTER_COMPONENT(RunnerCourse, Component) { PF_FIELD(c_Baskets); }

void RunnerCourse::OnStart() {
  m_Pickups = 0;
  m_BasketsPassed = 0;
}

void RunnerCourse::OnEnable() {
  Collectable::OnGrow.Subscribe<&RunnerCourse::OnPickup>(this);
  FailTrigger::OnPassBasket.Subscribe<&RunnerCourse::OnPassBasket>(this);
}

void RunnerCourse::OnDisable() {
  Collectable::OnGrow.Unsubscribe<&RunnerCourse::OnPickup>(this);
  FailTrigger::OnPassBasket.Unsubscribe<&RunnerCourse::OnPassBasket>(this);
}

void RunnerCourse::OnPickup(Vec3) { ++m_Pickups; }

void RunnerCourse::OnPassBasket(int basketIndex) {
  ++m_BasketsPassed;
  // The loop does not stop at the first match, so baskets sharing a number move together. Empty
  // references are skipped.
  for (const Ref<ClearObject>& basket : c_Baskets)
    if (basket && basket->m_BasketNumber == basketIndex) basket->MoveObject();
}

}  // namespace pf
