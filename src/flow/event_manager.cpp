/*
 * Defines the one OnUnpause event that all EventManager objects share and registers it;
 * ResetClassState drops its subscribers, so handlers must subscribe again afterwards.
 */
#include "flow/event_manager.h"

#include "core/channel_registry.h"
#include "core/class_state.h"
#include "core/fields/type_builder.h"

namespace pf {

Event<> EventManager::OnUnpause;
PF_REGISTER_CHANNEL(EventManager, OnUnpause)
void EventManager::ResetClassState() { OnUnpause.Clear(); }
PF_REGISTER_CLASS_STATE(EventManager)

PF_REGISTER_COMPONENT(EventManager, Component) { PF_METHOD(InitUnpause); }

void EventManager::InitUnpause() {
  if (OnUnpause.HasSubscribers()) OnUnpause.Raise();
}

}  // namespace pf
