#pragma once
// The native records behind physics components (a body, a collider): each
// points back at its component and the component's object, and the component
// holds a pointer to it in `native`. A record is made on the component's
// first enable, kept while it is disabled (so a pooled body returns as it
// left) and freed when the component is destroyed or the system goes away.

#include <cassert>

#include "engine/physics/slot_list.h"

namespace pf {

template <class Native, int Native::*Slot, class Component>
Native& MakeRecord(OwnedSlots<Native, Slot>& records, Component& component) {
  assert(!component.native && "a component has one record");
  Native& record = records.Make();
  record.component = &component;
  record.object = &component.Owner();
  component.native = &record;
  return record;
}

template <class Native, int Native::*Slot, class Component>
void FreeRecord(OwnedSlots<Native, Slot>& records, Component& component) {
  Native* record = component.native;
  assert(record && record->component == &component && "a record and its component point at each other");
  component.native = nullptr;
  records.Destroy(*record);
}

// The components outlive the system when the engine shuts down: cutting
// their links makes their later OnDisable / OnDestroy find nothing to do.
template <class Native, int Native::*Slot>
void CutComponentLinks(OwnedSlots<Native, Slot>& records) {
  for (auto& record : records) record->component->native = nullptr;
}

}  // namespace pf
