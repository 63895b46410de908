// Renderer components: materials (shared or own copy), bounds for the
// visibility pass, and their entries in the render registry.
#include "core/render/renderer.h"

#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "engine/render/render_registry.h"

namespace pf {

PF_REGISTER_ABSTRACT_COMPONENT(Renderer, Component) {
  PF_FIELD(material);
  PF_FIELD(castShadows);
}

PF_REGISTER_COMPONENT(MeshRenderer, Renderer) {
  PF_ENUM(mesh, "Box", "Sphere", "Cylinder", "Capsule", "Quad", "Disc", "Cup");
}

PF_REGISTER_COMPONENT(SpriteRenderer, Renderer) {
  PF_ENUM(shape, "Disc", "Square", "RoundedSquare", "Ring", "Splat");
  PF_FIELD(color);
  PF_FIELD(size);
  PF_FIELD(shine);
  PF_FIELD(sortingOrder);
}

// The own copy wins over a material given to SetMaterial, which wins over the material field.
Material* Renderer::GetMaterial() const {
  if (m_Own) return m_Own;
  if (m_Override) return m_Override;
  return material.material;
}

void Renderer::SetMaterial(Material* m) {
  // Sharing another material drops the own copy: the renderer now shows the
  // given one, as the caller asked.
  delete m_Own;
  m_Own = nullptr;
  // Null clears the override, so GetMaterial falls back to the material field.
  m_Override = m;
}

// The first call copies the shared material and later calls return that copy, so changes to it
// stay with this renderer. The renderer owns it through a raw pointer, freed in SetMaterial and
// OnDestroy.
Material* Renderer::OwnMaterial() {
  if (!m_Own) m_Own = Material::InstanceOf(GetMaterialShared()).release();
  return m_Own;
}

const Material* Renderer::GetMaterialShared() const { return m_Override ? m_Override : material.material; }

void Renderer::LocalBounds(Vec3& center, Vec3& halfExtents) const {
  center = {};
  halfExtents = {0.5f, 0.5f, 0.5f};
}

void Renderer::OnEnable() { RenderRegistry::Of(Owner().GetWorld()).Add(*this); }

void Renderer::OnDisable() {
  if (RenderRegistry* registry = RenderRegistry::Find(Owner().GetWorld())) registry->Remove(*this);
  m_Visible = false;
}

void Renderer::OnDestroy() {
  // After OnDisable this removal does nothing, because the stored slot is already -1.
  if (RenderRegistry* registry = RenderRegistry::Find(Owner().GetWorld())) registry->Remove(*this);
  delete m_Own;
  m_Own = nullptr;
}

// Half extents in local space, before the transform: a cylinder is 1 wide and 2 tall, and flat
// shapes have no depth.
void MeshRenderer::LocalBounds(Vec3& center, Vec3& halfExtents) const {
  center = {};
  switch (mesh) {
    case PrimitiveMesh::Box:
    case PrimitiveMesh::Sphere:
      halfExtents = {0.5f, 0.5f, 0.5f};
      break;
    case PrimitiveMesh::Cylinder:
    case PrimitiveMesh::Capsule:
    case PrimitiveMesh::Cup:
      halfExtents = {0.5f, 1.0f, 0.5f};
      break;
    case PrimitiveMesh::Quad:
    case PrimitiveMesh::Disc:
      halfExtents = {0.5f, 0.5f, 0.0f};
      break;
  }
}

// A sprite of size 2 by 1 gets half extents 1 and 0.5.
void SpriteRenderer::LocalBounds(Vec3& center, Vec3& halfExtents) const {
  center = {};
  halfExtents = {size.x * 0.5f, size.y * 0.5f, 0.0f};
}

}  // namespace pf
