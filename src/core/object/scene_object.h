#pragma once
// A node of a loaded scene: name, tag, physics layer, own active flag,
// transform and hierarchy, and an ordered list of components.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/object/handle.h"
#include "core/object/transform.h"

namespace pf {

class Component;
class World;
struct Scene;

class SceneObject : public Object {
 public:
  static constexpr const char* kTypeName = "SceneObject";

  ~SceneObject() override;

  const std::string& Name() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }
  const std::string& Tag() const { return m_Tag; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
  int Layer() const { return m_Layer; }
  void SetLayer(int layer) { m_Layer = layer; }

  bool ActiveSelf() const { return m_ActiveSelf; }
  bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
  bool InPlay() const { return m_InPlay; }  // built and handed to the lifecycle
  // Activation cascades to the children: each object whose hierarchy state
  // changes runs its components' OnCreate/OnEnable or OnDisable, parents
  // before children.
  void SetActive(bool active);

  Transform& GetTransform() { return m_Transform; }
  const Transform& GetTransform() const { return m_Transform; }
  Scene* GetScene() const { return m_Scene; }
  World& GetWorld() const { return *m_World; }

  // Survives single-mode scene loads.
  void MarkPersistent();
  bool IsPersistent() const { return m_Persistent; }
  bool IsDestroyRequested() const { return m_DestroyRequested; }
  uint64_t CreationSerial() const { return m_Serial; }

  // Components, in the order they were added.
  const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }
  // Adds a component; if the object is active in the hierarchy it is created
  // and enabled before this returns.
  Component* AddComponent(std::unique_ptr<Component> component);
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T())));
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : m_Components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // Depth-first over children in child order, this object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;  // this object, then up the chain

  std::string TextForm() const;  // "name (SceneObject)"

 private:
  friend class World;
  friend class Transform;
  SceneObject(World& world, std::string name);
  void Refresh();
  void RefreshHierarchyActive(bool parentActive);

  World* m_World;
  Scene* m_Scene = nullptr;
  std::string m_Name;
  std::string m_Tag = "Untagged";
  int m_Layer = 0;
  bool m_ActiveSelf = true;
  bool m_ActiveInHierarchy = false;  // becomes true when the world activates it
  bool m_Persistent = false;
  bool m_DestroyRequested = false;
  bool m_InPlay = false;  // built and handed to the lifecycle
  bool m_Dead = false;    // destruction took effect; memory goes at the end of the frame
  size_t m_ListIndex = 0;
  uint64_t m_Serial = 0;
  Transform m_Transform{*this};
  std::vector<std::unique_ptr<Component>> m_Components;
};

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : m_Transform.Children())
    if (T* t = child->Owner().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const Transform* t = &m_Transform; t; t = t->Parent())
    if (T* c = t->Owner().GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace pf

#include "core/object/component.h"
