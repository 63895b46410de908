/*
 * Deactivates one tagged particle at a time; the handle of the cool-down task blocks further
 * removals until the task clears it after its wait.
 */
#include "board/delete_water.h"

#include "core/fields/type_builder.h"
#include "core/physics/physics2d.h"

namespace pf {

PF_REGISTER_COMPONENT(DeleteWater, Component) {}

void DeleteWater::OnTriggerStay2D(Collider2D& other) {
  if (m_CoolDownCo) return;
  if (!other.Owner().CompareTag("Metaball_liquid")) return;
  other.Owner().SetActive(false);
  m_CoolDownCo = StartTask(CoolDownTimer());
}

Task DeleteWater::CoolDownTimer() {
  co_await WaitSeconds(m_SetCoolTime);
  m_CoolDownCo = {};
}

}  // namespace pf
