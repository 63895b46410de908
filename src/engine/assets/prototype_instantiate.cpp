/*
 * Builds live objects in a World from a Prototype and returns the roots of the new copy.
 * InstantiatePrototype makes one pass to create objects and components, a second to write field
 * values, and then activates the root trees. Both passes share a vector of object pointers in the
 * prototype's order, so an index stored in a value is also an index into that vector. Field values
 * go through ApplyField, which deals with arrays, and Apply, which writes one value by its kind
 * and asks Targets for the object behind a reference.
 */
#include <cassert>
#include <memory>

#include "core/fields/field_types.h"
#include "core/object/world.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/external_reference.h"
#include "engine/assets/prototype.h"

namespace pf {
namespace {

// What a copy's references resolve against: its own objects, by index, and
// the world for references by tag.
struct Targets {
  World& world;
  const std::vector<SceneObject*>& objs;

  // The object or component a reference value names; null for a null
  // reference or one by tag that cannot resolve (reported).
  Object* Resolve(const Value& v) const {
    // An external reference takes precedence: once it is set, the indices below are not consulted.
    if (v.external) return ResolveExternalRef(*v.external, world, objs);
    if (v.objectIndex < 0) return nullptr;
    SceneObject* target = objs[static_cast<size_t>(v.objectIndex)];
    if (v.kind != FieldKind::ComponentRef) return target;
    // Depends on Components() keeping the order in which the first pass added them: objectIndex 2
    // with componentIndex 1 gives the second component of the third object.
    return target->Components()[static_cast<size_t>(v.componentIndex)].get();
  }
};

// `dst` must point to storage of exactly the type that `shape.kind` stands for, since the casts
// from void* check nothing.
void Apply(const Value& v, const ValueShape& shape, void* dst, const Targets& objs) {
  switch (shape.kind) {
    case FieldKind::Bool:
      *static_cast<bool*>(dst) = v.b;
      break;
    case FieldKind::Int:
    case FieldKind::Enum:
      *static_cast<int32_t*>(dst) = v.i;
      break;
    case FieldKind::Float:
      *static_cast<float*>(dst) = v.f;
      break;
    case FieldKind::String:
      *static_cast<std::string*>(dst) = v.s;
      break;
    case FieldKind::Vec2:
      *static_cast<Vec2*>(dst) = {v.v.x, v.v.y};
      break;
    case FieldKind::Vec3:
      *static_cast<Vec3*>(dst) = v.v;
      break;
    case FieldKind::Quat:
      *static_cast<Quat*>(dst) = v.q;
      break;
    case FieldKind::Color:
      *static_cast<Color*>(dst) = v.c;
      break;
    case FieldKind::LayerMask:
      static_cast<LayerMask*>(dst)->bits = v.mask;
      break;
    // Both kinds are written through their common RefBase; a reference that resolves to null still
    // overwrites what the field held.
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      *static_cast<RefBase*>(dst) = RefBase(objs.Resolve(v));
      break;
    case FieldKind::TemplateRef: {
      auto* t = static_cast<TemplateRef*>(dst);
      t->name = v.s;
      t->asset = v.templateAsset;
      break;
    }
    case FieldKind::MaterialRef: {
      auto* m = static_cast<MaterialRef*>(dst);
      m->name = v.s;
      m->material = v.material;
      break;
    }
    case FieldKind::AnimationRef: {
      auto* a = static_cast<AnimationRef*>(dst);
      a->name = v.s;
      a->controller = v.animation;
      break;
    }
    case FieldKind::EventBinding: {
      auto* e = static_cast<EventBinding*>(dst);
      // The calls replace those the component's constructor may have put there, rather than adding
      // to them.
      e->calls.clear();
      for (const CallSpec& c : v.calls) {
        PersistentCall p;
        if (c.externalTarget) {
          // Resolves to the component the call names; the target is its object.
          auto* comp = dynamic_cast<Component*>(ResolveExternalRef(*c.externalTarget, objs.world, objs.objs));
          // When nothing resolves, or the result is not a Component, the call is still added, with
          // an empty target.
          p.target = Ref<SceneObject>(comp ? &comp->Owner() : nullptr);
        } else if (c.objectIndex >= 0)
          p.target = Ref<SceneObject>(objs.objs[static_cast<size_t>(c.objectIndex)]);
        p.component = c.component;
        p.operation = c.operation;
        p.argKind = c.argKind;
        p.boolArg = c.arg.b;
        p.intArg = c.arg.i;
        p.floatArg = c.arg.f;
        p.stringArg = c.arg.s;
        if (c.argKind == CallArgKind::Object || c.argKind == CallArgKind::Component) {
          p.refArg = RefBase(objs.Resolve(c.arg));
          // Stays true when the named argument resolved to null, which sets that case apart from
          // an argument that named nothing.
          p.refArgNamed = c.arg.external || c.arg.objectIndex >= 0;
        }
        e->calls.push_back(std::move(p));
      }
      break;
    }
    // Only the members listed in the value are written; the others keep what construction gave
    // them.
    case FieldKind::Struct:
      for (const auto& [member, mv] : v.members)
        Apply(mv, ValueShape::Of(*member), member->access(dst), objs);
      break;
    case FieldKind::Array: {
      // The array's own FieldInfo carries the vector operations; the caller
      // passes them through ApplyField.
      break;
    }
  }
}

void ApplyField(const FieldInfo& field, const Value& v, void* owner, const Targets& objs) {
  void* dst = field.access(owner);
  if (field.kind != FieldKind::Array) {
    Apply(v, ValueShape::Of(field), dst, objs);
    return;
  }
  // Resized before any element address is taken, as growing may move the elements. Three values
  // leave exactly three elements, and an empty list empties the array.
  field.arrayResize(dst, v.elements.size());
  ValueShape element = ValueShape::Of(field).Element();
  for (size_t i = 0; i < v.elements.size(); ++i) Apply(v.elements[i], element, field.arrayAt(dst, i), objs);
}

}  // namespace

#ifndef NDEBUG
namespace {
// The invariants of prototype.h, for one value and what it holds.
void CheckValue(const Prototype& proto, const Value& v) {
  const bool reference = v.kind == FieldKind::ObjectRef || v.kind == FieldKind::ComponentRef;
  // A negative index passes, because Resolve turns it into null.
  if (reference && v.objectIndex >= 0) {
    assert(static_cast<size_t>(v.objectIndex) < proto.objects.size() &&
           "a reference names an object of the file");
    if (v.kind == FieldKind::ComponentRef)
      assert(v.componentIndex >= 0 &&
             static_cast<size_t>(v.componentIndex) <
                 proto.objects[static_cast<size_t>(v.objectIndex)].components.size() &&
             "a component reference names a component of its object");
  }
  for (const Value& e : v.elements) CheckValue(proto, e);
  for (const MemberValue& m : v.members) CheckValue(proto, m.value);
  for (const CallSpec& c : v.calls) {
    assert((c.objectIndex < 0 || static_cast<size_t>(c.objectIndex) < proto.objects.size()) &&
           "a call targets an object of the file");
    CheckValue(proto, c.arg);
  }
}

void CheckPrototype(const Prototype& proto) {
  for (size_t i = 0; i < proto.objects.size(); ++i) {
    const ObjectSpec& spec = proto.objects[i];
    // Object 3 may have parent 0, 1 or 2, or a negative one as a root. Creation relies on this: it
    // reads the parent's pointer from a slot that must already be filled.
    assert(spec.parent < static_cast<int>(i) && "objects are in pre-order: a parent comes first");
    for (const ComponentSpec& cs : spec.components) {
      assert(cs.type && "every component has its type");
      for (const FieldSetting& f : cs.settings) CheckValue(proto, f.value);
    }
  }
}
}  // namespace
#endif

std::vector<SceneObject*> InstantiatePrototype(const Prototype& proto, World& world) {
#ifndef NDEBUG
  // Runs before the world is touched; builds with NDEBUG skip it and then use the indices
  // unchecked.
  CheckPrototype(proto);
#endif
  std::vector<SceneObject*> objs(proto.objects.size(), nullptr);
  for (size_t i = 0; i < proto.objects.size(); ++i) {
    const ObjectSpec& spec = proto.objects[i];
    SceneObject* parent = spec.parent >= 0 ? objs[static_cast<size_t>(spec.parent)] : nullptr;
    SceneObject* o = world.CreateObject(spec.name, parent, /*inPlay=*/false);
    o->SetTag(spec.tag);
    o->SetLayer(spec.layer);
    o->SetActive(spec.active);
    Transform& t = o->GetTransform();
    t.SetLocalPose(spec.position, spec.rotation);
    t.SetLocalScale(spec.scale);
    // Added in the prototype's order, because the second pass and component references find them
    // by position.
    for (const ComponentSpec& cs : spec.components)
      o->AddComponent(std::unique_ptr<Component>(cs.type->create()));
    objs[i] = o;
  }
  // Fields are set once every object and component exists, so references
  // can point anywhere in the tree; references by tag resolve now too, before
  // any hook of the copy runs.
  Targets targets{world, objs};
  for (size_t i = 0; i < proto.objects.size(); ++i) {
    const ObjectSpec& spec = proto.objects[i];
    for (size_t c = 0; c < spec.components.size(); ++c) {
      // Settings are paired with the component at the same position, so `c` must mean the same in
      // both lists. The void pointer passed on is made from a Component*, and the field's accessor
      // has to start from that type.
      Component* comp = objs[i]->Components()[c].get();
      for (const FieldSetting& fs : spec.components[c].settings)
        ApplyField(*fs.field, fs.value, static_cast<void*>(comp), targets);
    }
  }
  std::vector<SceneObject*> roots;
  for (size_t i = 0; i < proto.objects.size(); ++i)
    if (proto.objects[i].parent < 0) roots.push_back(objs[i]);
  // Comes last, so that activation finds every field set and every reference resolved.
  world.ActivateTrees(roots);
  return roots;
}

}  // namespace pf
