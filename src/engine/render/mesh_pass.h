#pragma once
// Draws mesh renderers: one instanced draw per primitive mesh for the opaque
// ones, then the see-through ones blended back to front (one draw per run of
// the same mesh in that order), lit by the directional light and ambient,
// with a rim of the material's "_FresnelColor"; flat materials show "_Color"
// as it is.

#include <cstdint>
#include <vector>

#include "engine/render/gl_api.h"
#include "engine/render/gl_program.h"
#include "engine/render/mesh_data.h"
#include "engine/render/view_state.h"

namespace pf {

class MeshRenderer;

class MeshPass {
 public:
  MeshPass() = default;
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;

  bool Init();
  void Destroy();
  // Draws the visible mesh renderers among `renderers` for one camera.
  void Draw(const ViewState& view, const std::vector<MeshRenderer*>& renderers, DrawStats& stats);

 private:
  struct Instance {
    float model[16];
    float color[4];
    float fresnel[4];
    float params[4];  // lit (0/1), glossiness
  };
  static constexpr int kInstanceVec4s = sizeof(Instance) / (4 * sizeof(float));
  // A see-through instance waiting for the back-to-front sort.
  struct Translucent {
    float depth;  // along the camera's forward axis, of the bounds' centre
    int mesh;
    uint32_t order;  // submission order: equal depths keep it
    Instance instance;
  };
  struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  void Submit(int mesh, const std::vector<Instance>& instances, DrawStats& stats);

  GlProgram m_Program;
  GLint m_ViewProjection = -1, m_LightDir = -1, m_LightColor = -1, m_Ambient = -1, m_CameraPos = -1,
        m_CameraForward = -1, m_Ortho = -1;
  GpuMesh m_Meshes[kPrimitiveMeshCount];
  GLuint m_InstanceBuffer = 0;
  std::vector<Instance> m_Opaque[kPrimitiveMeshCount];
  std::vector<Translucent> m_Translucent;
  std::vector<Instance> m_Run;  // one run of the same mesh among the sorted see-through ones
};

}  // namespace pf
