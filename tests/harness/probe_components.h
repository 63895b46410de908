#pragma once
// Components that record what the engine does to them, for runtime tests.

#include <string>
#include <vector>

#include "core/fields/field_types.h"
#include "core/math/color.h"
#include "core/object/component.h"
#include "core/task/task.h"

namespace pf::test {

// Every entry point appends "<object>.<hook>" to Journal().
std::vector<std::string>& Journal();

class Probe : public Component {
  PF_COMPONENT(Probe)
 public:
  std::string label;  // written instead of the object name when set
  int updates = 0;

  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnStart() override { Note("OnStart"); }
  void Update() override {
    ++updates;
    if (logUpdates) Note("Update");
  }
  void LateUpdate() override {
    if (logUpdates) Note("LateUpdate");
  }
  void PhysicsUpdate() override {
    if (logUpdates) Note("PhysicsUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  bool logUpdates = false;

  void Note(const char* hook);
};

// Holds references of every kind the loader knows, for loader tests.
class RefHolder : public Component {
  PF_COMPONENT(RefHolder)
 public:
  enum class Mode : int32_t { Off, Slow, Fast };
  bool flag = false;
  int count = 3;
  float speed = 1.5f;
  std::string label = "default";
  Mode mode = Mode::Slow;
  Vec2 offset{};
  Vec3 target{};
  Color tint{1, 1, 1, 1};
  LayerMask mask{};
  Ref<SceneObject> other;
  Ref<Probe> probe;
  std::vector<Ref<SceneObject>> list;
  std::vector<int> numbers;
  TemplateRef prefab;
  EventBinding onFire;

  int received = 0;
  void Receive(int amount) { received += amount; }
  void Ping() { ++received; }
};

}  // namespace pf::test
