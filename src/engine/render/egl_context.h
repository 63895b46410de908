#pragma once
// An offscreen OpenGL 3.3 core context with no window and no display server
// (EGL on Mesa's surfaceless platform). Headless captures draw through it
// into the render system's own frame target.

#include <string>

namespace pf {

class EglContext {
 public:
  EglContext() = default;
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  // Makes the context current. On failure returns false with the reason.
  bool Create(std::string& error);
  void Destroy();
  bool IsCreated() const { return m_Context != nullptr; }

 private:
  void* m_Display = nullptr;  // EGLDisplay
  void* m_Context = nullptr;  // EGLContext
};

}  // namespace pf
