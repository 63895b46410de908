#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (through
// libepoxy), or in the browser the page's canvas with an OpenGL ES 3.0
// (WebGL 2) context. The render system owns it; the input system polls SDL
// events.

#include <cstdint>
#include <string>

struct SDL_Window;

namespace pf {

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens a resizable window and makes its GL context current. On failure
  // returns false with the reason in `error` and leaves nothing open.
  bool Open(const std::string& title, int width, int height, bool vsync, std::string& error);
  void Close();
  bool IsOpen() const { return m_Window != nullptr; }
  // Whether SDL found no display and drew the window offscreen (its
  // "offscreen" or "dummy" driver): the game runs, nobody sees it.
  bool IsOffscreen() const;

  // Size of the drawable area in pixels (follows resizes).
  void DrawableSize(int& width, int& height) const;
  // Shows the back buffer. When vsync was asked for and the driver refused
  // it (Xvfb, some remote displays), waits out the rest of the display's
  // refresh period instead, so the game still runs at a steady rate rather
  // than spinning as fast as the CPU allows.
  void Present();
  // The frame period the swap keeps without vsync (0: not pacing).
  double PacingPeriod() const { return m_PacingPeriod; }

 private:
  SDL_Window* m_Window = nullptr;
  void* m_Context = nullptr;  // SDL_GLContext
  bool m_OwnsVideo = false;
  double m_PacingPeriod = 0;  // seconds
  uint64_t m_NextSwap = 0;    // performance-counter ticks
};

}  // namespace pf
