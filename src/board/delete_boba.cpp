/*
 * While both overflow counts reach their minimum, deactivates one tagged pearl, then ignores
 * further contacts until the cool-down task clears its handle.
 */
#include "board/delete_boba.h"

#include "board/overflow.h"
#include "core/fields/type_builder.h"
#include "core/physics/physics2d.h"

namespace pf {

PF_REGISTER_COMPONENT(DeleteBoba, Component) {
  PF_FIELD(c_OverflowTop);
  PF_FIELD(c_OverflowMid);
}

bool DeleteBoba::IsOverflow() {
  if (c_OverflowTop->GetOverflowCount() < c_MinCountTop) return false;
  return c_OverflowMid->GetOverflowCount() >= c_MinCountMid;
}

void DeleteBoba::OnTriggerStay2D(Collider2D& other) {
  if (m_CoolDownCo) return;
  if (!other.Owner().CompareTag("2D_Boba")) return;
  if (!IsOverflow()) return;
  other.Owner().SetActive(false);
  m_CoolDownCo = StartTask(CoolDownTimer());
}

Task DeleteBoba::CoolDownTimer() {
  co_await WaitSeconds(m_SetCoolTime);
  // Reopens the zone; with the handle left set, no second pearl could be removed.
  m_CoolDownCo = {};
}

}  // namespace pf
