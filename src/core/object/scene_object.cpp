#include "core/object/scene_object.h"

#include "core/object/world.h"

namespace pf {

SceneObject::SceneObject(World& world, std::string name) : m_World(&world), m_Name(std::move(name)) {}

SceneObject::~SceneObject() {
  // Components go first, in reverse order of addition.
  while (!m_Components.empty()) m_Components.pop_back();
}

void SceneObject::SetTag(std::string tag) {
  if (tag == m_Tag) return;
  std::string old = std::move(m_Tag);
  m_Tag = std::move(tag);
  if (!m_Dead) m_World->OnTagChanged(*this, old);
}

void SceneObject::SetActive(bool active) {
  if (active == m_ActiveSelf) return;
  m_ActiveSelf = active;
  Refresh();
}

void SceneObject::Refresh() {
  if (!m_InPlay || m_Dead) return;
  Transform* parent = m_Transform.Parent();
  bool parentActive = parent ? parent->Owner().m_ActiveInHierarchy : true;
  RefreshHierarchyActive(parentActive);
}

void SceneObject::RefreshHierarchyActive(bool parentActive) {
  bool now = parentActive && m_ActiveSelf && m_InPlay && !m_Dead;
  if (now == m_ActiveInHierarchy) return;
  m_World->SetHierarchyActive(*this, now);
  // A hook above may have changed things again; children follow the state
  // the object has now.
  bool state = m_ActiveInHierarchy;
  // Copy: a hook may re-parent children while we walk.
  for (size_t i = 0; i < m_Transform.Children().size(); ++i)
    m_Transform.Children()[i]->Owner().RefreshHierarchyActive(state);
}

void SceneObject::MarkPersistent() {
  // Only a root object can survive on its own; a child is taken to its root.
  Transform& root = m_Transform.Root();
  root.Owner().m_Persistent = true;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->m_Owner = this;
  m_Components.push_back(std::move(component));
  m_World->OnComponentAdded(*this, *c);
  return c;
}

std::string SceneObject::TextForm() const { return m_Name + " (SceneObject)"; }

}  // namespace pf
