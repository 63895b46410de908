/*
 * Sets the vertex attribute, depth and blend state that instanced draws rely on.
 */
#include "engine/render/gpu_instances.h"

namespace pf {

void SetInstanceAttributes(GLuint firstLocation, int vec4Count, size_t stride) {
  for (int i = 0; i < vec4Count; ++i) {
    GLuint loc = firstLocation + static_cast<GLuint>(i);
    glEnableVertexAttribArray(loc);
    // The last argument is a byte offset into the record: attribute i starts at i * 16, so the
    // third starts at 32.
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(static_cast<size_t>(i) * 4 * sizeof(float)));
    glVertexAttribDivisor(loc, 1);
  }
}

void UseDepthTest(bool writeDepth) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(writeDepth ? GL_TRUE : GL_FALSE);
}

void UseCoverageBlend() {
  glEnable(GL_BLEND);
  // Alpha 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace pf
