#pragma once
// Component type descriptions. Each component class declares its configurable
// fields once (name, kind, default from its member initialiser) and its
// operations callable from scene event bindings; the scene loader, the
// validator and the saver all read this one description.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/fields/field_types.h"

namespace pf {

class Component;

enum class FieldKind : uint8_t {
  Bool,
  Int,
  Float,
  String,
  Enum,  // stored as int32, written by name
  Vec2,
  Vec3,
  Quat,  // written as Euler angles in degrees
  Color,
  LayerMask,     // written as a list of layer names
  ObjectRef,     // Ref<SceneObject>, inside the same file
  ComponentRef,  // Ref<T>, inside the same file
  TemplateRef,
  MaterialRef,
  AnimationRef,
  EventBinding,
  Struct,  // a plain record with its own field list (see StructInfo)
  Array,   // std::vector of one of the kinds above
};

const char* FieldKindName(FieldKind k);

struct TypeInfo;
struct StructInfo;

// A configurable field. `access` takes the owner as void*: for component
// fields the owner is the Component* (as void*), for struct fields the
// struct itself.
struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  FieldKind elementKind = FieldKind::Int;  // for Array
  const TypeInfo* refType = nullptr;       // for ComponentRef (or its array)
  const StructInfo* structInfo = nullptr;  // for Struct (or its array)
  std::vector<std::string> enumNames;      // for Enum (index = value)
  // For String: a check of the value the loader runs (false, with why, for
  // a name that means nothing, such as an unknown event channel).
  bool (*checkString)(const std::string& value, std::string& why) = nullptr;
  // For Int and Float (or a list of them): the values the loader takes
  // (PF_FIELD_RANGE); the full range of the kind unless declared.
  int32_t minInt = INT32_MIN;
  int32_t maxInt = INT32_MAX;
  float minFloat = -std::numeric_limits<float>::infinity();
  float maxFloat = std::numeric_limits<float>::infinity();
  // Pointer to the member inside its owner.
  void* (*access)(void* owner) = nullptr;
  // Array support (all null unless kind == Array).
  size_t (*arraySize)(void* array) = nullptr;
  void (*arrayResize)(void* array, size_t n) = nullptr;
  void* (*arrayAt)(void* array, size_t i) = nullptr;
};

// The values a file wrote for one record, by field name; null for a field
// the file left out (the record's default then holds).
class RecordValues {
 public:
  virtual const bool* Bool(std::string_view field) const = 0;
  virtual const int32_t* Int(std::string_view field) const = 0;  // Int and Enum
  virtual const float* Float(std::string_view field) const = 0;

 protected:
  ~RecordValues() = default;
};

// A plain record type used as a field (for example one entry of a pool list).
struct StructInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  // A check of the record as a whole that the loader runs once each field
  // was read: false, with the field to blame and why, for a combination of
  // values that cannot work (a cue repeating every 0 seconds).
  bool (*checkRecord)(const RecordValues& values, std::string& field, std::string& why) = nullptr;
};

// An operation that a persistent event binding may call. `call` receives a
// pointer to the argument: a bool, int32_t (Int and Enum), float,
// std::string, or an Object* (Object and Component; it may hold null).
struct MethodInfo {
  using Arg = CallArgKind;
  std::string name;
  Arg arg = Arg::None;
  const std::vector<std::string>* enumNames = nullptr;  // Enum: value names (index = value)
  std::string enumType;                                 // Enum: the enumeration's name
  const TypeInfo* refType = nullptr;                    // Component: the component type taken
  bool isProperty = false;  // a property setter, written `Name = value` in the docs
  void (*call)(Component*, const void* arg) = nullptr;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;    // registered base type, if any
  Component* (*create)() = nullptr;  // null for abstract bases
  bool (*isInstance)(const Component*) = nullptr;
  std::vector<FieldInfo> fields;  // own fields; see AllFields for the base's too
  std::vector<MethodInfo> methods;
  // The per-frame hooks (Component::FrameHook bits) the type overrides; the
  // frame loop calls only those. A type that did not say calls every hook.
  uint8_t frameHooks = 0xFF;

  bool IsA(const TypeInfo& other) const;
  // This type's and its bases' fields, base fields first.
  std::vector<const FieldInfo*> AllFields() const;
  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();
  TypeInfo& Add(std::string name);
  const TypeInfo* Find(std::string_view name) const;
  const std::vector<std::unique_ptr<TypeInfo>>& All() const { return m_Types; }

 private:
  std::vector<std::unique_ptr<TypeInfo>> m_Types;
};

}  // namespace pf
