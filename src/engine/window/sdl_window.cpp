#include "engine/window/sdl_window.h"

#include <SDL.h>

namespace pf {

SdlWindow::~SdlWindow() { Close(); }

bool SdlWindow::Open(const std::string& title, int width, int height, bool vsync, std::string& error) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video could not start: ") + SDL_GetError();
    return false;
  }
  m_OwnsVideo = true;
#if defined(__EMSCRIPTEN__)
  // In the browser: an OpenGL ES 3.0 (WebGL 2) context on the page's canvas,
  // whose size the page sets; the drawable follows it at the screen's pixel
  // ratio, so a 3x phone gets three pixels per CSS pixel.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  const Uint32 platformFlags = SDL_WINDOW_ALLOW_HIGHDPI;
  const char* contextName = "OpenGL ES 3.0 (WebGL 2)";
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  const Uint32 platformFlags = 0;
  const char* contextName = "OpenGL 3.3 core";
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  m_Window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | platformFlags);
  if (!m_Window) {
    error = std::string("the window could not be made: ") + SDL_GetError();
    Close();
    return false;
  }
  m_Context = SDL_GL_CreateContext(m_Window);
  if (!m_Context) {
    error = std::string("no ") + contextName + " context: " + SDL_GetError();
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(m_Context));
  // Vsync is a wish: some drivers (Xvfb's) refuse it, and the game runs on,
  // paced by the swap itself.
  m_PacingPeriod = 0;
  m_NextSwap = 0;
#if defined(__EMSCRIPTEN__)
  // The browser paces the frames itself: each is one call of its frame
  // callback, at the display's rate.
  (void)vsync;
#else
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  if (vsync && SDL_GL_GetSwapInterval() == 0) {
    SDL_DisplayMode mode{};
    int hz = SDL_GetWindowDisplayMode(m_Window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    m_PacingPeriod = 1.0 / hz;
  }
#endif
  return true;
}

void SdlWindow::Close() {
  // The context goes before its window, and both before the video subsystem they rely on.
  if (m_Context) {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    m_Context = nullptr;
  }
  if (m_Window) {
    SDL_DestroyWindow(m_Window);
    m_Window = nullptr;
  }
  if (m_OwnsVideo) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_OwnsVideo = false;
  }
}

bool SdlWindow::IsOffscreen() const {
  const char* driver = m_Window ? SDL_GetCurrentVideoDriver() : nullptr;
  if (!driver) return false;
  std::string name = driver;
  return name == "offscreen" || name == "dummy";
}

void SdlWindow::DrawableSize(int& width, int& height) const {
  width = height = 0;
  if (m_Window) SDL_GL_GetDrawableSize(m_Window, &width, &height);
}

void SdlWindow::Present() {
  if (!m_Window) return;
  if (m_PacingPeriod > 0) {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    // In counter ticks: 60 Hz on a 10 MHz counter gives 166666.
    const auto period = static_cast<uint64_t>(m_PacingPeriod * static_cast<double>(frequency));
    uint64_t now = SDL_GetPerformanceCounter();
    if (m_NextSwap > now) {
      // Sleep for most of the wait (whole milliseconds), spin the last bit.
      uint64_t waitMs = (m_NextSwap - now) * 1000 / frequency;
      // With 9.4 ms left, waitMs is 9 and the sleep 8, since SDL_Delay may wake late.
      if (waitMs > 1) SDL_Delay(static_cast<uint32_t>(waitMs - 1));
      while (SDL_GetPerformanceCounter() < m_NextSwap) {
      }
      // Counts from the planned time, not from now, so small overshoots do not add up.
      m_NextSwap += period;
    } else {
      // Late (a slow frame, or the first one): start the rhythm again from
      // now rather than rushing frames to catch up.
      m_NextSwap = now + period;
    }
  }
  SDL_GL_SwapWindow(m_Window);
}

}  // namespace pf
