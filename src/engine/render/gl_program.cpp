/*
 * Turns a pair of GLSL sources into one linked program, with compile and link logs sent to the
 * error channel. Build drops the old program, compiles both stages and links them; any failure
 * leaves the id at 0, which callers can test. Building and destroying need a current OpenGL
 * context.
 */
#include "engine/render/gl_program.h"

#include "core/log.h"

namespace pf {

namespace {
GLuint Compile(const char* name, GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  // The version line (and, on OpenGL ES, the precisions) come first.
  const char* parts[] = {kShaderHeader, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    ReportError(std::string("shader ") + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                " did not compile: " + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

GlProgram::~GlProgram() { Destroy(); }

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
  Destroy();
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  // Compiled even if the vertex stage failed, so one Build reports the errors of both.
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  m_Id = glCreateProgram();
  glAttachShader(m_Id, vs);
  glAttachShader(m_Id, fs);
  glLinkProgram(m_Id);
  // The shaders are still attached, so OpenGL only marks them here and frees them along with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(m_Id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(m_Id, sizeof log, nullptr, log);
    ReportError(std::string("shader ") + name + " did not link: " + log);
    Destroy();
    return false;
  }
  return true;
}

void GlProgram::Destroy() {
  // The owner destroys its programs while their context is still current.
  if (m_Id) glDeleteProgram(m_Id);
  m_Id = 0;
}

}  // namespace pf
