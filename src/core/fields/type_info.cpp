/*
 * Keeps the run-time table of component types and carries out the calls that scene content binds
 * to them by name. Registration fills the table through Add, and the loops here then walk each
 * type's base chain to answer questions about kinship, fields and operations. Invoke ties these
 * together: it resolves the target object, finds a component of the named type on it, looks up the
 * operation, checks the argument kind and calls through the stored function pointer. A step that
 * fails is reported with the caller's prefix, and the loop moves to the next call.
 */
#include "core/fields/type_info.h"

#include "core/fields/field_types.h"
#include "core/log.h"
#include "core/object/component.h"

namespace pf {

const char* FieldKindName(FieldKind k) {
  switch (k) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "int";
    case FieldKind::Float:
      return "float";
    case FieldKind::String:
      return "string";
    case FieldKind::Enum:
      return "enum";
    case FieldKind::Vec2:
      return "vector2";
    case FieldKind::Vec3:
      return "vector3";
    case FieldKind::Quat:
      return "rotation";
    case FieldKind::Color:
      return "colour";
    case FieldKind::LayerMask:
      return "layer mask";
    case FieldKind::ObjectRef:
      return "object reference";
    case FieldKind::ComponentRef:
      return "component reference";
    case FieldKind::TemplateRef:
      return "template reference";
    case FieldKind::MaterialRef:
      return "material reference";
    case FieldKind::AnimationRef:
      return "animation reference";
    case FieldKind::EventBinding:
      return "event binding";
    case FieldKind::Struct:
      return "record";
    case FieldKind::Array:
      return "array";
  }
  // Reached only by a value that matches no enumerator, such as a bad cast.
  return "?";
}

// Compares addresses, not names, so it relies on Add keeping a single TypeInfo per name. A type
// counts as its own kind.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  // Recursion puts the root type's fields first. The pointers aim into each type's own vector, so
  // they hold only while no field is added.
  if (base) out = base->AllFields();
  for (const FieldInfo& f : fields) out.push_back(&f);
  return out;
}

// Searches from the derived type towards the root, so a redeclared name yields the nearest field,
// while AllFields lists both.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const MethodInfo& m : t->methods)
      if (m.name == methodName) return &m;
  return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
  // Built on first use, which lets registrations that run during static initialisation come in any
  // order across source files.
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::Add(std::string name) {
  for (auto& t : m_Types)
    if (t->name == name) return *t;
  // Each entry has its own heap allocation because StaticType keeps a reference to it, which must
  // survive growth of the vector.
  m_Types.push_back(std::make_unique<TypeInfo>());
  m_Types.back()->name = std::move(name);
  return *m_Types.back();
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  for (auto& t : m_Types)
    if (t->name == name) return t.get();
  return nullptr;
}

namespace {

// With component "Sequencer", no owner, part "cue" and index 2, this gives "Sequencer: cue 2: ".
std::string CallerPrefix(const BindingCaller& caller) {
  if (!caller.component) return "";
  std::string p = caller.component;
  if (caller.owner) p += " on '" + caller.owner->Name() + "'";
  if (caller.part) p += std::string(": ") + caller.part + " " + std::to_string(caller.index);
  return p + ": ";
}

}  // namespace

void EventBinding::Invoke(const BindingCaller& caller) const {
  for (const PersistentCall& call : calls) {
    SceneObject* target = call.target.Get();
    if (!target) {
      ReportError(CallerPrefix(caller) + "event binding: the target of " + call.component + "." +
                  call.operation + " is missing");
      continue;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(call.component);
    Component* comp = nullptr;
    // isInstance is a dynamic_cast, so a component derived from the named type matches too; the
    // first match in the object's order wins.
    if (type)
      for (auto& c : target->Components())
        if (type->isInstance(c.get())) {
          comp = c.get();
          break;
        }
    if (!comp) {
      ReportError(CallerPrefix(caller) + "event binding: '" + target->Name() + "' has no " + call.component);
      continue;
    }
    // Looks in the component's actual type, so operations that a derived type adds are found as
    // well.
    const MethodInfo* m = comp->GetType().FindMethod(call.operation);
    if (!m) {
      ReportError(CallerPrefix(caller) + "event binding: " + call.component + " has no operation " +
                  call.operation);
      continue;
    }
    // The bound call casts the untyped argument pointer by its own parameter type, so a mismatch
    // here would read the wrong kind of memory.
    if (m->arg != call.argKind) {
      ReportError(CallerPrefix(caller) + "event binding: " + call.component + "." + call.operation +
                  " takes another kind of argument");
      continue;
    }
    Object* refArg = nullptr;
    if (call.argKind == CallArgKind::Object || call.argKind == CallArgKind::Component) {
      refArg = call.refArg.GetObject();
      if ((call.refArgNamed || call.refArg.IsSet()) && !refArg) {
        ReportError(CallerPrefix(caller) + "event binding: the argument of " + call.component + "." +
                    call.operation + " on '" + target->Name() + "' is missing");
        continue;
      }
    }
    const void* arg = nullptr;
    switch (call.argKind) {
      case CallArgKind::None:
        break;
      case CallArgKind::Bool:
        arg = &call.boolArg;
        break;
      case CallArgKind::Int:
      case CallArgKind::Enum:
        arg = &call.intArg;
        break;
      case CallArgKind::Float:
        arg = &call.floatArg;
        break;
      case CallArgKind::String:
        arg = &call.stringArg;
        break;
      case CallArgKind::Object:
      case CallArgKind::Component:
        // Passes the address of the local pointer, since ArgTraits reads an Object* through it and
        // then narrows it with dynamic_cast.
        arg = &refArg;
        break;
    }
    try {
      m->call(comp, arg);
    } catch (const std::exception& e) {
      ReportError(CallerPrefix(caller) + "event binding " + call.component + "." + call.operation +
                  " stopped: " + e.what());
    }
  }
}

}  // namespace pf
