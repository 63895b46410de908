#pragma once
// Renderers draw their object. Each keeps a "visible in the last frame" flag,
// set by the visibility pass from the frustums of the cameras that drew the
// frame (the same pass runs headless).

#include "core/fields/field_types.h"
#include "core/math/color.h"
#include "core/object/component.h"
#include "core/render/material.h"

namespace pf {

enum class PrimitiveMesh : int32_t { Box, Sphere, Cylinder, Capsule, Quad, Disc, Cup };

class Renderer : public Component {
  PF_COMPONENT(Renderer)
 public:
  MaterialRef material;      // a mesh's surface (shared until a change makes its own copy); sprites ignore it
  bool castShadows = false;  // not read: no shadows are drawn

  bool IsVisible() const { return m_Visible; }
  Material* GetMaterial() const;         // the material drawn now (shared or own)
  void SetMaterial(Material* material);  // shares the given material
  // The renderer's own copy of its material, made on first use, for colour
  // changes that must not touch other users of the shared material.
  Material* OwnMaterial();

  // Local-space bounds used by the visibility pass.
  virtual void LocalBounds(Vec3& center, Vec3& halfExtents) const;

  void SetVisible(bool v) { m_Visible = v; }  // visibility pass only

  // The world bounds the visibility pass worked out last, with what they were
  // worked out from: valid while the transform's version and the local
  // bounds are the same (visibility pass only).
  struct WorldBoundsCache {
    bool valid = false;
    uint32_t transformVersion = 0;
    Vec3 localCenter, localHalf;
    Vec3 center, half;
  };
  WorldBoundsCache& BoundsCache() const { return m_BoundsCache; }
  // Enabled renderers are listed for the draw and visibility passes.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct RenderRegistry;
  const Material* GetMaterialShared() const;  // the material an own copy starts from
  Material* m_Override = nullptr;
  Material* m_Own = nullptr;
  bool m_Visible = false;
  mutable WorldBoundsCache m_BoundsCache;
  int m_RegistryIndex = -1;  // slot in the render registry while enabled
  int m_KindIndex = -1;      // slot in the registry's list of its kind (meshes, sprites)
};

class MeshRenderer : public Renderer {
  PF_COMPONENT(MeshRenderer)
 public:
  PrimitiveMesh mesh = PrimitiveMesh::Box;  // the built-in shape drawn, sized by the object's scale
  void LocalBounds(Vec3& center, Vec3& halfExtents) const override;
};

enum class SpriteShape : int32_t { Disc, Square, RoundedSquare, Ring, Splat };

// A flat shape in the object's x-y plane; pearls and tea drops use discs.
// When the object carries a 2D body with interpolation, drawing follows the
// interpolated pose between physics steps.
class SpriteRenderer : public Renderer {
  PF_COMPONENT(SpriteRenderer)
 public:
  SpriteShape shape = SpriteShape::Disc;  // the flat shape drawn
  Color color{1, 1, 1, 1};                // fill colour and opacity
  Vec2 size{1, 1};                        // local units
  float shine = 0.5f;                     // highlight strength for glossy discs
  int sortingOrder = 0;                   // higher draws later (on top)
  void LocalBounds(Vec3& center, Vec3& halfExtents) const override;
};

}  // namespace pf
