#pragma once
// Draws flat shapes in one instanced call per camera: sprite renderers
// (discs, squares, rings, splats; glossy discs get a highlight, as the
// pearls do) and particles (soft discs facing the camera).

#include <vector>

#include "core/math/color.h"
#include "core/math/vector.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_program.h"
#include "engine/render/instanced_quad.h"
#include "engine/render/view_state.h"

namespace pf {

class SpriteRenderer;

class SpritePass {
 public:
  SpritePass() = default;
  ~SpritePass();
  SpritePass(const SpritePass&) = delete;
  SpritePass& operator=(const SpritePass&) = delete;

  // The shape codes the shader knows: the SpriteShape values, then particles.
  static constexpr float kParticleShape = 5;

  bool Init();
  void Destroy();

  // Collects the visible sprites for one camera, then the particles, and
  // draws them. `alpha` is the fraction of a physics step since the last one.
  void Begin(const ViewState& view);
  void AddSprites(const std::vector<SpriteRenderer*>& sprites, float alpha);
  void AddParticle(Vec3 position, float size, Color color, int sortingOrder);
  void Flush(DrawStats& stats);

 private:
  struct Instance {
    float row0[4], row1[4], row2[4];  // the model matrix's top three rows (affine)
    float color[4];
    float params[4];  // shape, shine, sorting order, submission index
  };
  static constexpr int kInstanceVec4s = sizeof(Instance) / (4 * sizeof(float));

  const ViewState* m_View = nullptr;
  GlProgram m_Program;
  GLint m_ViewProjection = -1;
  InstancedQuad m_Quad;
  std::vector<Instance> m_Instances;
  bool m_MixedOrders = false;
};

}  // namespace pf
