#pragma once
// A compiled object tree: what a scene or template file says, checked and
// resolved once, ready to be copied into a world any number of times.
//
// Invariants: objects are in pre-order (a parent comes before its children);
// every reference names an object index of the same prototype, and a
// component reference names a component that exists on that object.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/fields/field_types.h"
#include "core/fields/type_info.h"
#include "core/math/color.h"
#include "core/math/quat.h"
#include "core/math/vector.h"

namespace pf {

class Material;
struct AnimationController;
struct TemplateAsset;

// The shape of a value: a field's kind with what it refers to.
struct ValueShape {
  FieldKind kind = FieldKind::Int;
  const TypeInfo* refType = nullptr;
  const StructInfo* structInfo = nullptr;
  const std::vector<std::string>* enumNames = nullptr;
  FieldKind elementKind = FieldKind::Int;  // for arrays
  bool (*checkString)(const std::string&, std::string&) = nullptr;
  int32_t minInt = INT32_MIN;  // ints (and int lists): the range allowed
  int32_t maxInt = INT32_MAX;
  float minFloat = -std::numeric_limits<float>::infinity();  // floats (and float lists): the same
  float maxFloat = std::numeric_limits<float>::infinity();

  static ValueShape Of(const FieldInfo& f) {
    return {f.kind,        f.refType, f.structInfo, &f.enumNames, f.elementKind,
            f.checkString, f.minInt,  f.maxInt,     f.minFloat,   f.maxFloat};
  }
  ValueShape Element() const {
    return {elementKind, refType, structInfo, enumNames, FieldKind::Int,
            checkString, minInt,  maxInt,     minFloat,  maxFloat};
  }
};

struct CallSpec;
struct MemberValue;

// A reference to an object outside the file: the first object tagged `tag`
// that is in play when the file is copied into the world (the game root kept
// from the boot scene), then down `path`, child names separated by '/'. It is
// resolved when the copy is built, before any of its hooks run; one that
// cannot be resolved is reported with `file` and `jsonPath` and stays empty.
struct ExternalRef {
  std::string tag;
  std::string path;                     // "" = the tagged object itself
  const TypeInfo* component = nullptr;  // component references: the type wanted
  std::string file;
  std::string jsonPath;
};

struct Value {
  FieldKind kind = FieldKind::Int;
  bool b = false;
  int32_t i = 0;
  float f = 0;
  std::string s;
  Vec3 v{};
  Quat q{};
  Color c{};
  uint32_t mask = 0;
  int objectIndex = -1;                         // references; -1 = null
  int componentIndex = -1;                      // index into the target object's component list
  std::shared_ptr<const ExternalRef> external;  // references outside the file
  const TemplateAsset* templateAsset = nullptr;
  Material* material = nullptr;
  const AnimationController* animation = nullptr;
  std::vector<Value> elements;       // arrays
  std::vector<MemberValue> members;  // records
  std::vector<CallSpec> calls;       // event bindings
};

// A record's member: a named struct rather than a std::pair, because a pair
// needs Value complete where Value itself is still being declared.
struct MemberValue {
  const FieldInfo* field = nullptr;
  Value value;
};

struct CallSpec {
  int objectIndex = -1;
  std::shared_ptr<const ExternalRef> externalTarget;  // a target outside the file
  std::string component;
  std::string operation;
  CallArgKind argKind = CallArgKind::None;
  Value arg;  // references: objectIndex / componentIndex / external; -1 and no external = null
};

struct FieldSetting {
  const FieldInfo* field = nullptr;
  Value value;
};

struct ComponentSpec {
  const TypeInfo* type = nullptr;
  std::vector<FieldSetting> settings;
};

struct ObjectSpec {
  std::string id;  // "" when the file gave none; instance parts are "inst/inner"
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
  int parent = -1;
  std::vector<ComponentSpec> components;
};

struct Prototype {
  std::string file;  // for messages
  std::vector<ObjectSpec> objects;
  std::unordered_map<std::string, int> ids;
  std::vector<ExternalRef> externalRefs;  // every one this file writes (for the validator)
};

// Copies a prototype into the world. Objects are built with every field set
// before any lifecycle hook runs; then each root tree is activated (create
// and enable, parents before children). Returns the roots in file order.
class World;
class SceneObject;
std::vector<SceneObject*> InstantiatePrototype(const Prototype& proto, World& world);

}  // namespace pf
