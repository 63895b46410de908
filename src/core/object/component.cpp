/*
 * Ties a component to its owner and world: enable changes become OnEnable and OnDisable calls run
 * through the world's Guard, and tasks go to the world's scheduler. Outside the destructor,
 * m_Owner is dereferenced unchecked, so SceneObject::AddComponent must have set it first.
 */
#include "core/object/component.h"

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/world.h"

namespace pf {

const TypeInfo& Component::StaticType() {
  // The lambda runs on the first call only, so the type is added to the registry once.
  static TypeInfo& info = []() -> TypeInfo& {
    TypeInfo& t = TypeRegistry::Get().Add("Component");
    t.isInstance = [](const Component*) { return true; };
    return t;
  }();
  return info;
}

Component::~Component() {
  // The owner can still be null here if the component was never added to an object.
  if (m_TaskCount > 0 && m_Owner) m_Owner->GetWorld().Tasks().StopAllOwnedBy(this);
}

Transform& Component::GetTransform() const { return m_Owner->GetTransform(); }
const std::string& Component::Name() const { return m_Owner->Name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == m_Enabled) return;
  m_Enabled = enabled;
  // Before creation or under an inactive object only the flag changes, and no hook runs.
  if (!m_Owner->ActiveInHierarchy() || !m_Created) return;
  World& w = m_Owner->GetWorld();
  if (enabled && !m_EnabledDispatched) {
    // Set before the hook, so an OnEnable that disables its own component gets the matching
    // OnDisable.
    m_EnabledDispatched = true;
    w.Guard(*this, "OnEnable", [&] { OnEnable(); });
    w.QueueStart(*this);
  } else if (!enabled && m_EnabledDispatched) {
    m_EnabledDispatched = false;
    w.Guard(*this, "OnDisable", [&] { OnDisable(); });
  }
}

bool Component::IsActiveAndEnabled() const { return m_Enabled && m_Owner->ActiveInHierarchy(); }

TaskHandle Component::StartTask(Task task) {
  if (!m_Owner->ActiveInHierarchy()) {
    ReportError("a task could not start: " + m_Owner->Name() + " (" + GetType().name +
                ") is not active in the hierarchy");
    return {};
  }
  return m_Owner->GetWorld().Tasks().Start(this, std::move(task));
}

void Component::StopTask(TaskHandle& handle) {
  handle.Stop();
  handle = {};
}

void Component::StopAllTasks() {
  if (m_TaskCount > 0) m_Owner->GetWorld().Tasks().StopAllOwnedBy(this);
}

}  // namespace pf
