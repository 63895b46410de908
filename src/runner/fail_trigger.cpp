#include "runner/fail_trigger.h"

#include "core/channel_registry.h"
#include "core/class_state.h"
#include "core/fields/type_builder.h"
#include "runner/clear_object.h"
#include "runner/player_state.h"

namespace pf {

Event<int> FailTrigger::OnPassBasket;
PF_REGISTER_CHANNEL(FailTrigger, OnPassBasket)
void FailTrigger::ResetClassState() { OnPassBasket.Clear(); }
PF_REGISTER_CLASS_STATE(FailTrigger)

PF_REGISTER_COMPONENT(FailTrigger, Component) { PF_FIELD(c_ClearObject); }

void FailTrigger::OnTriggerEnter(Collider&) {
  OnPassBasket.Raise(c_ClearObject->m_BasketNumber);
  // A runner whose scene has gone leaves an empty handle: reported, not followed.
  PlayerState::Instance->SetDunking(false);
}

}  // namespace pf
