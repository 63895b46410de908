#pragma once
// The native records behind physics components (a body, a collider): each
// points back at its component and the component's object, and the component
// holds a pointer to it in `native`. A record is made on the component's
// first enable, kept while it is disabled (so a pooled body returns as it
// left) and freed when the component is destroyed or the system goes away.

#include <cassert>

#include "engine/physics/slot_list.h"

namespace pf {

namespace detail {
// The records behind physics components are the engine's alone: the
// components keep the pointer private and befriend this, which only engine
// code can include.
struct NativeLink {
  template <class Component>
  static auto& Of(Component& component) {
    return component.native;
  }
};
}  // namespace detail

// The record pointer of a physics component (null before its first enable).
template <class Component>
auto& NativeOf(Component& component) {
  return detail::NativeLink::Of(component);
}

template <class Native, int Native::*Slot, class Component>
Native& MakeRecord(OwnedSlots<Native, Slot>& records, Component& component) {
  assert(!NativeOf(component) && "a component has one record");
  Native& record = records.Make();
  record.component = &component;
  record.object = &component.Owner();
  NativeOf(component) = &record;
  return record;
}

template <class Native, int Native::*Slot, class Component>
void FreeRecord(OwnedSlots<Native, Slot>& records, Component& component) {
  Native* record = NativeOf(component);
  assert(record && record->component == &component && "a record and its component point at each other");
  NativeOf(component) = nullptr;
  records.Destroy(*record);
}

// The components outlive the system when the engine shuts down: cutting
// their links makes their later OnDisable / OnDestroy find nothing to do.
template <class Native, int Native::*Slot>
void CutComponentLinks(OwnedSlots<Native, Slot>& records) {
  for (auto& record : records) NativeOf(*record->component) = nullptr;
}

}  // namespace pf
