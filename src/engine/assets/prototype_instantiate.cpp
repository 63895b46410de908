#include <memory>

#include "core/fields/field_types.h"
#include "core/object/world.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/prototype.h"

namespace pf {
namespace {

void Apply(const Value& v, const ValueShape& shape, void* dst, const std::vector<SceneObject*>& objs) {
  switch (shape.kind) {
    case FieldKind::Bool: *static_cast<bool*>(dst) = v.b; break;
    case FieldKind::Int:
    case FieldKind::Enum: *static_cast<int32_t*>(dst) = v.i; break;
    case FieldKind::Float: *static_cast<float*>(dst) = v.f; break;
    case FieldKind::String: *static_cast<std::string*>(dst) = v.s; break;
    case FieldKind::Vec2: *static_cast<Vec2*>(dst) = {v.v.x, v.v.y}; break;
    case FieldKind::Vec3: *static_cast<Vec3*>(dst) = v.v; break;
    case FieldKind::Quat: *static_cast<Quat*>(dst) = v.q; break;
    case FieldKind::Color: *static_cast<Color*>(dst) = v.c; break;
    case FieldKind::LayerMask: static_cast<LayerMask*>(dst)->bits = v.mask; break;
    case FieldKind::ObjectRef:
      *static_cast<RefBase*>(dst) = v.objectIndex >= 0 ? RefBase(objs[static_cast<size_t>(v.objectIndex)]) : RefBase();
      break;
    case FieldKind::ComponentRef: {
      RefBase r;
      if (v.objectIndex >= 0) {
        SceneObject* target = objs[static_cast<size_t>(v.objectIndex)];
        r = RefBase(target->Components()[static_cast<size_t>(v.componentIndex)].get());
      }
      *static_cast<RefBase*>(dst) = r;
      break;
    }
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
      e->calls.clear();
      for (const CallSpec& c : v.calls) {
        PersistentCall p;
        p.target = c.objectIndex >= 0 ? Ref<SceneObject>(objs[static_cast<size_t>(c.objectIndex)]) : Ref<SceneObject>();
        p.component = c.component;
        p.operation = c.operation;
        p.argKind = c.argKind;
        p.boolArg = c.arg.b;
        p.intArg = c.arg.i;
        p.floatArg = c.arg.f;
        p.stringArg = c.arg.s;
        e->calls.push_back(std::move(p));
      }
      break;
    }
    case FieldKind::Struct:
      for (const auto& [member, mv] : v.members) Apply(mv, ValueShape::Of(*member), member->access(dst), objs);
      break;
    case FieldKind::Array: {
      // The array's own FieldInfo carries the vector operations; the caller
      // passes them through ApplyField.
      break;
    }
  }
}

void ApplyField(const FieldInfo& field, const Value& v, void* owner, const std::vector<SceneObject*>& objs) {
  void* dst = field.access(owner);
  if (field.kind != FieldKind::Array) {
    Apply(v, ValueShape::Of(field), dst, objs);
    return;
  }
  field.arrayResize(dst, v.elements.size());
  ValueShape element = ValueShape::Of(field).Element();
  for (size_t i = 0; i < v.elements.size(); ++i) Apply(v.elements[i], element, field.arrayAt(dst, i), objs);
}

}  // namespace

std::vector<SceneObject*> InstantiatePrototype(const Prototype& proto, World& world) {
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
    for (const ComponentSpec& cs : spec.components) o->AddComponent(std::unique_ptr<Component>(cs.type->create()));
    objs[i] = o;
  }
  // Fields are set once every object and component exists, so references
  // can point anywhere in the tree.
  for (size_t i = 0; i < proto.objects.size(); ++i) {
    const ObjectSpec& spec = proto.objects[i];
    for (size_t c = 0; c < spec.components.size(); ++c) {
      Component* comp = objs[i]->Components()[c].get();
      for (const FieldSetting& fs : spec.components[c].settings)
        ApplyField(*fs.field, fs.value, static_cast<void*>(comp), objs);
    }
  }
  std::vector<SceneObject*> roots;
  for (size_t i = 0; i < proto.objects.size(); ++i)
    if (proto.objects[i].parent < 0) roots.push_back(objs[i]);
  world.ActivateTrees(roots);
  return roots;
}

}  // namespace pf
