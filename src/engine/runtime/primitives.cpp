/*
 * Builds a ready-made scene object: a mesh renderer plus a collider chosen by shape, both added
 * while the object is out of play, then activated together. The caller needs a current World.
 */
#include "core/render/primitives.h"

#include "core/object/world.h"
#include "core/physics/physics3d.h"

namespace pf {

SceneObject* CreatePrimitive(PrimitiveMesh mesh, std::string name) {
  // Indexed by the enum's value, so the order must follow PrimitiveMesh.
  static const char* const kNames[] = {"Cube", "Sphere", "Cylinder", "Capsule", "Quad", "Disc", "Cup"};
  World* w = World::Current();
  if (name.empty()) name = kNames[static_cast<int>(mesh)];
  SceneObject* obj = w->CreateObject(std::move(name), nullptr, /*inPlay=*/false);
  obj->AddComponent<MeshRenderer>()->mesh = mesh;
  switch (mesh) {
    case PrimitiveMesh::Sphere:
      obj->AddComponent<SphereCollider>();
      break;
    case PrimitiveMesh::Box:
      obj->AddComponent<BoxCollider>();
      break;
    case PrimitiveMesh::Capsule:
      obj->AddComponent<CapsuleCollider>();
      break;
    case PrimitiveMesh::Cylinder:
    case PrimitiveMesh::Cup:
      obj->AddComponent<CylinderCollider>();
      break;
    case PrimitiveMesh::Quad:
    case PrimitiveMesh::Disc: {
      auto* box = obj->AddComponent<BoxCollider>();
      // Flat shapes get a thin box, 0.01 deep along z.
      box->size = {1, 1, 0.01f};
      break;
    }
  }
  w->ActivateTree(*obj);
  return obj;
}

}  // namespace pf
