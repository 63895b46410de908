#pragma once
// Draws the physics overlay's lines for one camera, on top of what the
// camera drew (no depth test), in one instanced call: each line is a quad
// a few pixels wide, widened on the screen (GL core profiles draw lines one
// pixel wide only, too thin to read on a phone-sized window).

#include <vector>

#include "engine/render/gl_api.h"
#include "engine/render/gl_program.h"
#include "engine/render/instanced_quad.h"
#include "engine/render/physics_overlay.h"
#include "engine/render/view_state.h"

namespace pf {

class OverlayLinePass {
 public:
  bool Init();
  void Destroy();
  // `viewportHeight` in pixels: the lines' width follows it.
  void Draw(const ViewState& view, const std::vector<OverlayVertex>& vertices, int viewportWidth,
            int viewportHeight, DrawStats& stats);

 private:
  struct Instance {
    float from[4], to[4];  // world points (w unused)
    float color[4];
  };
  GlProgram m_Program;
  GLint m_ViewProjection = -1, m_Viewport = -1, m_Width = -1;
  InstancedQuad m_Quad;
  std::vector<Instance> m_Instances;
};

}  // namespace pf
