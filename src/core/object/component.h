#pragma once
// The base of every component. The engine calls the entry points below in the
// documented order (docs/engine.md); components call each other directly.
//
// Lifecycle of one component:
//   OnCreate   once, when its object is first active in the hierarchy
//   OnEnable   after OnCreate and at every later activation
//   OnStart    once, before its first Update (the frame after creation, or the
//              same frame when created before the per-frame phase)
//   Update / LateUpdate / PhysicsUpdate   while enabled and active
//   OnDisable  when its object leaves the active hierarchy, and before
//              destruction; deactivation also stops every task it owns
//   OnDestroy  at the end of the frame in which destruction was requested
// An exception escaping an entry point stops that entry point only: the engine
// reports it on the error channel and the frame goes on.

#include <string>
#include <string_view>

#include "core/fields/type_info.h"
#include "core/object/handle.h"
#include "core/task/task.h"

namespace pf {

class SceneObject;
class Transform;
class Collider;
class Collider2D;
struct Collision;

// Put at the top of a component class body; pair with PF_REGISTER_COMPONENT in
// the class's .cpp.
#define PF_COMPONENT(Name)                        \
 public:                                          \
  static constexpr const char* kTypeName = #Name; \
  static const ::pf::TypeInfo& StaticType();      \
  const ::pf::TypeInfo& GetType() const override; \
                                                  \
 private:

namespace detail {
struct Lifecycle;
}  // namespace detail

class Component : public Object {
 public:
  static constexpr const char* kTypeName = "Component";
  static const TypeInfo& StaticType();
  virtual const TypeInfo& GetType() const { return StaticType(); }

  ~Component() override;

  SceneObject& Owner() const { return *m_Owner; }
  Transform& GetTransform() const;
  const std::string& Name() const;  // the owner's name

  // Own enabled flag (a disabled component gets no updates).
  bool Enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Timed tasks. Starting runs the task up to its first wait before this
  // returns. A task can only start while the owner is active in the
  // hierarchy; otherwise it is reported and the handle is empty.
  TaskHandle StartTask(Task task);
  void StopTask(TaskHandle& handle);
  void StopAllTasks();

  // Entry points.
  // The per-frame hooks, as bits: the frame loop calls only the hooks a
  // component's type overrides (found from its PF_COMPONENT registration,
  // which every component class declares).
  enum FrameHook : uint8_t { kUpdateHook = 1, kLateUpdateHook = 2, kPhysicsUpdateHook = 4 };

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void PhysicsUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // 3D physics reports.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  // 2D physics reports: trigger areas report enter, stay (every step) and exit.
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerStay2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}

 private:
  friend struct detail::Lifecycle;
  friend class SceneObject;
  friend class World;
  friend class Scheduler;
  SceneObject* m_Owner = nullptr;
  size_t m_ListIndex = 0;
  uint64_t m_Serial = 0;
  bool m_Enabled = true;
  bool m_Created = false;
  bool m_Started = false;
  bool m_EnabledDispatched = false;
  bool m_InStartQueue = false;
  uint8_t m_FrameHooks = 0xFF;  // from the type: which per-frame hooks to call
  size_t m_HookIndex[3] = {};   // slot in the world's list of each hook it has
  size_t m_TypeIndex = 0;       // slot in the world's list of its type
  int m_TaskCount = 0;
};

namespace detail {
// The engine's reads of a component's lifecycle bookkeeping (the world, the
// physics and render systems, the tests of the lifecycle). Game code keeps
// out of detail (the LayersUseOnlyTheirLibraries check rejects it there).
struct Lifecycle {
  static bool IsCreated(const Component& c) { return c.m_Created; }
  static bool IsStarted(const Component& c) { return c.m_Started; }
  static bool IsLive(const Component& c) {
    return c.m_EnabledDispatched;
  }  // OnEnable ran, no OnDisable since
  static uint64_t CreationSerial(const Component& c) { return c.m_Serial; }
};
}  // namespace detail

}  // namespace pf

#include "core/object/scene_object.h"

namespace pf {
template <class T>
T* Component::GetComponent() const {
  return m_Owner->GetComponent<T>();
}
}  // namespace pf
