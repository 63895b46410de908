#include "engine/render/egl_context.h"

#if defined(__EMSCRIPTEN__)

// The browser has no context without a page's canvas: the web build draws
// only through its window, and a headless run (node) draws nothing.
namespace pf {
EglContext::~EglContext() = default;
bool EglContext::Create(std::string& error) {
  error = "no offscreen OpenGL context in the browser build";
  return false;
}
void EglContext::Destroy() {
  m_Display = nullptr;
  m_Context = nullptr;
}
}  // namespace pf

#else

// epoxy must come before EGL's own header (its loader replaces the prototypes).
#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace pf {

EglContext::~EglContext() { Destroy(); }

bool EglContext::Create(std::string& error) {
  Destroy();
  // eglGetPlatformDisplay (the core 1.5 entry) aborts through epoxy here; the
  // extension entry works.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    error = "EGL has no surfaceless platform";
    return false;
  }
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    error = "no EGL display";
    return false;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    error = "EGL could not start";
    return false;
  }
  m_Display = display;
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = "EGL has no desktop OpenGL";
    Destroy();
    return false;
  }
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configCount = 0;
  eglChooseConfig(display, configAttribs, &config, 1, &configCount);
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                   3,
                                   EGL_CONTEXT_MINOR_VERSION,
                                   3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
  // Surfaceless contexts need no config; use one when the driver offers it.
  EGLContext context =
      eglCreateContext(display, configCount > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    error = "no OpenGL 3.3 core context through EGL";
    Destroy();
    return false;
  }
  m_Context = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    error = "the EGL context could not be made current";
    Destroy();
    return false;
  }
  return true;
}

void EglContext::Destroy() {
  EGLDisplay display = static_cast<EGLDisplay>(m_Display);
  if (display) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (m_Context) eglDestroyContext(display, static_cast<EGLContext>(m_Context));
  m_Context = nullptr;
  // The display stays initialised: Mesa's surfaceless display is shared by
  // every context of the process, and terminating it under another user
  // would pull their context away.
  m_Display = nullptr;
}

}  // namespace pf

#endif
