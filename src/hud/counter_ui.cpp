/*
 * Turns each Collectable::OnGrow event into a running count and a pooled label showing it.
 * OnEnable and OnDisable pair the subscription, so pickups count only while the component is
 * enabled. CollectableUI raises the count before showing it, so the first label reads "+1", then
 * replaces the pending reset task, which zeroes the count if no further pickup arrives in time.
 */
#include "hud/counter_ui.h"

#include <string>

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/ui/ui.h"
#include "hud/collectable.h"
#include "services/object_pool.h"

namespace pf {

PF_REGISTER_COMPONENT(CounterUI, Component) { PF_METHOD(OnLoadLevel); }

void CounterUI::OnStart() { m_Counter = 0; }

void CounterUI::OnEnable() { Collectable::OnGrow.Subscribe<&CounterUI::CollectableUI>(this); }

void CounterUI::OnDisable() { Collectable::OnGrow.Unsubscribe<&CounterUI::CollectableUI>(this); }

void CounterUI::OnLoadLevel() { m_Counter = 0; }

void CounterUI::CollectableUI(Vec3 position) {
  ++m_Counter;
  // The indicator is decoration: when it cannot be shown the pickup still
  // counts and the reset is still restarted, or the streak would never end.
  ShowIndicator(position);
  // With pickups at 0 s and 1.5 s, the first timer left running would zero the streak at 2 s
  // instead of 3.5 s.
  if (m_CounterCo) StopTask(m_CounterCo);
  m_CounterCo = StartTask(ResetTimer());
}

void CounterUI::ShowIndicator(Vec3 position) {
  SceneObject* indicator =
      ObjectPool::Instance ? ObjectPool::Instance->SpawnFromPool("PlusOne", position) : nullptr;
  if (!indicator) {
    ReportError("CounterUI on " + Name() + ": no \"PlusOne\" indicator from the pool; +" +
                std::to_string(m_Counter) + " is counted without it");
    return;
  }
  const auto& children = indicator->GetTransform().Children();
  Text* text = children.empty() ? nullptr : children.front()->Owner().GetComponent<Text>();
  if (!text) {
    ReportError("CounterUI on " + Name() + ": the \"PlusOne\" indicator " + indicator->Name() +
                " has no Text on its first child");
    return;
  }
  text->text = "+" + std::to_string(m_Counter);
}

Task CounterUI::ResetTimer() {
  co_await WaitSeconds(c_ResetSeconds);
  m_Counter = 0;
  // Emptied so that the next pickup does not try to stop a finished task.
  m_CounterCo = {};
}

}  // namespace pf
