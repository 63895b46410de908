#pragma once
// Value types that only exist to be configured from scene files: layer masks,
// references to template and material assets, and persistent event bindings
// (calls that scene content wires to an operation of a component).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/object/handle.h"

namespace pf {

class SceneObject;
class Component;
struct TemplateAsset;
class Material;
struct AnimationController;

// A set of physics layers (bit i = layer i). Scene files write it as a list
// of layer names.
struct LayerMask {
  uint32_t bits = 0;
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
  static constexpr LayerMask Of(int layer) { return {1u << layer}; }
  constexpr bool operator==(const LayerMask&) const = default;
};

// A template asset named by its file under assets/templates/ (without .json).
struct TemplateRef {
  std::string name;
  const TemplateAsset* asset = nullptr;  // resolved by the loader
  explicit operator bool() const { return asset != nullptr; }
};

// A material asset under assets/materials/.
struct MaterialRef {
  std::string name;
  Material* material = nullptr;  // shared asset instance, resolved by the loader
  explicit operator bool() const { return material != nullptr; }
};

// An animation controller under assets/animations/.
struct AnimationRef {
  std::string name;
  const AnimationController* controller = nullptr;  // resolved by the loader
  explicit operator bool() const { return controller != nullptr; }
};

// What an operation open to scene bindings takes: nothing, one constant
// value, an enumeration value (stored as int32), or a reference to a scene
// object or to a component.
enum class CallArgKind : uint8_t { None, Bool, Int, Float, String, Enum, Object, Component };

// One call of a persistent event binding: an operation of a component of a
// target object, with an optional constant argument.
struct PersistentCall {
  using ArgKind = CallArgKind;
  Ref<SceneObject> target;
  std::string component;  // type name
  std::string operation;
  ArgKind argKind = ArgKind::None;
  bool boolArg = false;
  int intArg = 0;  // Int and Enum
  float floatArg = 0;
  std::string stringArg;
  // Object and Component arguments. A file that wrote null passes null; when
  // it named an object (`refArgNamed`), an empty handle (the target is gone,
  // or a reference by tag did not resolve) stops the call instead.
  RefBase refArg;
  bool refArgNamed = false;
};

// Who invokes a binding, named at the start of its error lines
// ("Sequencer on 'Pauser': cue 2: event binding ..."); empty names no one.
struct BindingCaller {
  const char* component = nullptr;  // "Sequencer"
  const SceneObject* owner = nullptr;
  const char* part = nullptr;  // "cue"
  size_t index = 0;
};

// A list of calls invoked in order. Invoking reports problems (empty target,
// unknown operation, a missing argument object, a call that stopped with an
// error) on the error channel and goes on with the next call.
struct EventBinding {
  std::vector<PersistentCall> calls;
  void Invoke(const BindingCaller& caller = {}) const;
  bool Empty() const { return calls.empty(); }
};

}  // namespace pf
