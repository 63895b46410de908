#pragma once
// A linked GLSL program with its uniform locations looked up once.

#include <string>

#include "engine/render/gl_api.h"

namespace pf {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; on failure reports the compiler's log on the error
  // channel and returns false.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
  void Destroy();
  GLuint Id() const { return m_Id; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(m_Id, name); }
  void Use() const { glUseProgram(m_Id); }

 private:
  GLuint m_Id = 0;
};

}  // namespace pf
