#pragma once
// A unit quad (two triangles of 2D corners at attribute 0) drawn once per
// instance, with each instance's data as consecutive vec4 attributes from 1
// on. The sprite and UI passes both draw this way; only the corners and the
// per-instance record differ.

#include <cstddef>
#include <vector>

#include "engine/render/gl_api.h"
#include "engine/render/gpu_instances.h"

namespace pf {

class InstancedQuad {
 public:
  InstancedQuad() = default;
  ~InstancedQuad() { Destroy(); }
  InstancedQuad(const InstancedQuad&) = delete;
  InstancedQuad& operator=(const InstancedQuad&) = delete;

  // `corners` holds six 2D points; an instance record is `instanceVec4s`
  // vec4 attributes, `instanceStride` bytes apart.
  void Create(const float (&corners)[12], size_t instanceStride, int instanceVec4s);
  void Destroy();
  // Binds the vertex array and the instance buffer for uploading and drawing.
  void Bind() const;
  // Uploads `instances` and draws the quad once for each, counted in `stats`.
  template <class Instance>
  void Draw(const std::vector<Instance>& instances, DrawStats& stats) const {
    Bind();
    UploadInstances(instances);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(instances.size()));
    CountInstancedDraw(stats, instances.size());
    glBindVertexArray(0);
  }

 private:
  GLuint m_Vao = 0, m_QuadBuffer = 0, m_InstanceBuffer = 0;
};

}  // namespace pf
