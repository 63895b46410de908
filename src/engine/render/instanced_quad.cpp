/*
 * Keeps fixed corners and refillable instance data in two buffers read through one vertex array.
 */
#include "engine/render/instanced_quad.h"

namespace pf {

void InstancedQuad::Create(const float (&corners)[12], size_t instanceStride, int instanceVec4s) {
  Destroy();
  glGenVertexArrays(1, &m_Vao);
  glBindVertexArray(m_Vao);
  glGenBuffers(1, &m_QuadBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, m_QuadBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &m_InstanceBuffer);
  // An attribute pointer remembers the buffer bound when it is set, so this bind must come before
  // SetInstanceAttributes.
  glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
  SetInstanceAttributes(1, instanceVec4s, instanceStride);
  glBindVertexArray(0);
}

void InstancedQuad::Destroy() {
  if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
  if (m_QuadBuffer) glDeleteBuffers(1, &m_QuadBuffer);
  if (m_InstanceBuffer) glDeleteBuffers(1, &m_InstanceBuffer);
  m_Vao = m_QuadBuffer = m_InstanceBuffer = 0;
}

void InstancedQuad::Bind() const {
  glBindVertexArray(m_Vao);
  // The vertex array does not store the GL_ARRAY_BUFFER binding, so the upload needs this bind as
  // well.
  glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
}

}  // namespace pf
