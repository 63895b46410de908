/*
 * Writes object trees as JSON in two steps: ids are handed out to every object in the trees, then
 * each object is written with its components and children nested inside it. The ids come first
 * because a reference may point at an object that is written later. FieldJson and ValueJson call
 * each other to unfold arrays and structs, and RefJson turns pointers into ids or, for objects
 * without one, into tag paths.
 */
#include "engine/assets/scene_saver.h"

#include <memory>
#include <unordered_map>

#include "core/fields/field_types.h"
#include "core/fields/type_info.h"
#include "core/math/color.h"
#include "core/object/world.h"
#include "core/project.h"

namespace pf {
using nlohmann::json;

namespace {

struct Saver {
  // Doubles as the test for whether an object belongs to the saved trees: RefJson writes an id
  // only for objects found here.
  std::unordered_map<const SceneObject*, std::string> ids;

  // Numbers a tree parent first. The right side of the assignment is evaluated before the left
  // inserts, so the first object is "o0". A root with children A and B, where A has a child C,
  // gives root o0, A o1, C o2 and B o3.
  void AssignIds(const SceneObject& o) {
    ids[&o] = "o" + std::to_string(ids.size());
    for (Transform* c : o.GetTransform().Children()) AssignIds(c->Owner());
  }

  // A component is written as its owner's reference plus a "component" key with its type name, so
  // both kinds share the lookup of the object.
  json RefJson(const Object* target) {
    if (!target) return nullptr;
    auto* c = dynamic_cast<const Component*>(target);
    auto* o = c ? &c->Owner() : dynamic_cast<const SceneObject*>(target);
    if (!o) return nullptr;
    json j;
    auto it = ids.find(o);
    if (it != ids.end())
      j = json{{"ref", it->second}};
    else if (!(j = TagRefJson(*o)).is_object())
      return nullptr;  // outside the saved trees, and under no tagged root
    if (c) j["component"] = c->GetType().name;
    return j;
  }

  // An object outside the saved trees is written as a reference by tag when
  // its root carries a tag: {"tag": "Canvas", "path": "StartPanel/Hand"}.
  // Only when that names it again on loading: the root is the first object
  // with its tag, and each name on the path is the first child of that name.
  static json TagRefJson(const SceneObject& o) {
    // Runs from the object up to its root: chain[0] is o and the last entry is the root.
    std::vector<const SceneObject*> chain{&o};
    while (Transform* parent = chain.back()->GetTransform().Parent()) chain.push_back(&parent->Owner());
    const SceneObject* root = chain.back();
    if (root->Tag() == "Untagged" || root->GetWorld().FindWithTag(root->Tag()) != root) return nullptr;
    std::string path;
    // Walks from just below the root down to o. For Hand under StartPanel under Canvas the chain
    // has three entries, i takes 1 and then 0, and the path becomes "StartPanel/Hand". For the
    // root itself the loop does not run and no "path" is written.
    for (size_t i = chain.size() - 1; i-- > 0;) {
      const SceneObject* parent = chain[i + 1];
      for (Transform* c : parent->GetTransform().Children())
        if (c->Owner().Name() == chain[i]->Name()) {
          if (&c->Owner() != chain[i]) return nullptr;  // an earlier sibling has its name
          break;
        }
      path += (path.empty() ? "" : "/") + chain[i]->Name();
    }
    json j{{"tag", root->Tag()}};
    if (!path.empty()) j["path"] = path;
    return j;
  }

  // kind is passed apart from f because array elements come in with the array's own FieldInfo:
  // f.kind is then Array, while enumNames and structInfo of f still describe the element.
  json ValueJson(const FieldInfo& f, FieldKind kind, const void* p) {
    switch (kind) {
      case FieldKind::Bool:
        return *static_cast<const bool*>(p);
      case FieldKind::Int:
        return *static_cast<const int32_t*>(p);
      case FieldKind::Float:
        return *static_cast<const float*>(p);
      case FieldKind::String:
        return *static_cast<const std::string*>(p);
      case FieldKind::Enum: {
        int32_t v = *static_cast<const int32_t*>(p);
        // A value without a name is written as its number: with three names, 1 gives the second
        // name and 5 gives 5.
        return v >= 0 && static_cast<size_t>(v) < f.enumNames.size()
                   ? json(f.enumNames[static_cast<size_t>(v)])
                   : json(v);
      }
      case FieldKind::Vec2: {
        auto v = *static_cast<const Vec2*>(p);
        return {v.x, v.y};
      }
      case FieldKind::Vec3: {
        auto v = *static_cast<const Vec3*>(p);
        return {v.x, v.y, v.z};
      }
      case FieldKind::Quat: {
        // Rotations are stored as three Euler angles, as in an object's "rotation", not as four
        // quaternion components.
        Vec3 e = static_cast<const Quat*>(p)->EulerAngles();
        return {e.x, e.y, e.z};
      }
      case FieldKind::Color: {
        auto c = *static_cast<const Color*>(p);
        return {c.r, c.g, c.b, c.a};
      }
      case FieldKind::LayerMask: {
        json names = json::array();
        uint32_t bits = static_cast<const LayerMask*>(p)->bits;
        // Layers are written by name, so a set bit whose layer has no name adds nothing to the
        // list.
        for (int i = 0; i < 32; ++i)
          if ((bits >> i) & 1u && !Project().layers[static_cast<size_t>(i)].empty())
            names.push_back(Project().layers[static_cast<size_t>(i)]);
        return names;
      }
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef:
        return RefJson(static_cast<const RefBase*>(p)->GetObject());
      case FieldKind::TemplateRef: {
        auto* t = static_cast<const TemplateRef*>(p);
        // An empty name stands for an unset reference and becomes null; the material and animation
        // cases follow the same rule.
        return t->name.empty() ? json(nullptr) : json{{"template", t->name}};
      }
      case FieldKind::MaterialRef: {
        auto* m = static_cast<const MaterialRef*>(p);
        return m->name.empty() ? json(nullptr) : json{{"material", m->name}};
      }
      case FieldKind::AnimationRef: {
        auto* a = static_cast<const AnimationRef*>(p);
        return a->name.empty() ? json(nullptr) : json{{"animation", a->name}};
      }
      case FieldKind::EventBinding: {
        json calls = json::array();
        for (const PersistentCall& c : static_cast<const EventBinding*>(p)->calls) {
          json call{
              {"target", RefJson(c.target.Get())}, {"component", c.component}, {"operation", c.operation}};
          // A call without an argument gets no "arg" key at all, whereas an object argument that
          // is null gets "arg": null.
          switch (c.argKind) {
            case CallArgKind::None:
              break;
            case CallArgKind::Bool:
              call["arg"] = c.boolArg;
              break;
            case CallArgKind::Int:
              call["arg"] = c.intArg;
              break;
            case CallArgKind::Float:
              call["arg"] = c.floatArg;
              break;
            case CallArgKind::String:
              call["arg"] = c.stringArg;
              break;
            case CallArgKind::Enum:
              call["arg"] = EnumArgJson(c);
              break;
            case CallArgKind::Object:
            case CallArgKind::Component:
              call["arg"] = RefJson(c.refArg.GetObject());
              break;
          }
          calls.push_back(call);
        }
        return calls;
      }
      case FieldKind::Struct: {
        json rec = json::object();
        // access takes a non-const pointer; the struct is only read through it.
        void* mp = const_cast<void*>(p);
        for (const FieldInfo& m : f.structInfo->fields) rec[m.name] = FieldJson(m, m.access(mp));
        return rec;
      }
      // FieldJson takes arrays apart before calling this, so a field's own array kind does not
      // arrive here.
      case FieldKind::Array:
        break;
    }
    return nullptr;
  }

  // An enumeration argument by its value's name, as the file wrote it.
  static json EnumArgJson(const PersistentCall& c) {
    // The names belong to the method, so they are looked up through the component type and the
    // operation. If either is unknown, or the value is out of range, the number is written
    // instead.
    const TypeInfo* type = TypeRegistry::Get().Find(c.component);
    const MethodInfo* m = type ? type->FindMethod(c.operation) : nullptr;
    if (m && m->enumNames && c.intArg >= 0 && static_cast<size_t>(c.intArg) < m->enumNames->size())
      return (*m->enumNames)[static_cast<size_t>(c.intArg)];
    return c.intArg;
  }

  json FieldJson(const FieldInfo& f, const void* p) {
    if (f.kind != FieldKind::Array) return ValueJson(f, f.kind, p);
    json arr = json::array();
    void* a = const_cast<void*>(p);
    for (size_t i = 0; i < f.arraySize(a); ++i) arr.push_back(ValueJson(f, f.elementKind, f.arrayAt(a, i)));
    return arr;
  }

  json ComponentJson(Component& c) {
    const TypeInfo& type = c.GetType();
    json j{{"type", type.name}};
    // A fresh component supplies the defaults to compare with. A type that cannot be created has
    // none, and then all its fields are written.
    std::unique_ptr<Component> defaults(type.create ? type.create() : nullptr);
    for (const FieldInfo* f : type.AllFields()) {
      json value = FieldJson(*f, f->access(static_cast<void*>(&c)));
      if (defaults) {
        json def = FieldJson(*f, f->access(static_cast<void*>(defaults.get())));
        // The comparison is between the JSON forms and covers the whole field: one changed array
        // element or struct member writes the entire array or struct.
        if (def == value) continue;
      }
      j[f->name] = value;
    }
    return j;
  }

  // AssignIds must have visited o before; otherwise ids[&o] would insert an empty id.
  json ObjectJson(SceneObject& o) {
    const Transform& t = o.GetTransform();
    Vec3 p = t.LocalPosition(), e = t.LocalEulerAngles(), s = t.LocalScale();
    json j{{"id", ids[&o]}, {"name", o.Name()}};
    if (o.Tag() != "Untagged") j["tag"] = o.Tag();
    if (o.Layer() != 0) j["layer"] = Project().layers[static_cast<size_t>(o.Layer())];
    if (!o.ActiveSelf()) j["active"] = false;
    // Position and rotation are left out at zero, scale at one.
    if (!(p == Vec3{})) j["position"] = {p.x, p.y, p.z};
    if (!(e == Vec3{})) j["rotation"] = {e.x, e.y, e.z};
    if (!(s == Vec3{1, 1, 1})) j["scale"] = {s.x, s.y, s.z};
    if (!o.Components().empty()) {
      json comps = json::array();
      for (auto& c : o.Components()) comps.push_back(ComponentJson(*c));
      j["components"] = comps;
    }
    if (t.ChildCount() > 0) {
      json kids = json::array();
      for (Transform* c : t.Children()) kids.push_back(ObjectJson(c->Owner()));
      j["children"] = kids;
    }
    return j;
  }
};

}  // namespace

// fieldAddress is the address of the field itself, not of the component that owns it.
json FieldValueJson(const FieldInfo& field, const void* fieldAddress) {
  Saver s;  // no ids: references come out as null
  return s.FieldJson(field, fieldAddress);
}

json SaveScene(const std::vector<SceneObject*>& roots) {
  Saver s;
  // All roots get their ids before any is written, so an object in the first tree can refer to one
  // in the last.
  for (SceneObject* r : roots) s.AssignIds(*r);
  json objects = json::array();
  for (SceneObject* r : roots) objects.push_back(s.ObjectJson(*r));
  return json{{"objects", objects}};
}

}  // namespace pf
