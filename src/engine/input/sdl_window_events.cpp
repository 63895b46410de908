#include "engine/input/sdl_window_events.h"

#include "core/render/camera.h"
#include "engine/runtime/engine.h"

namespace pf {

bool ApplyWindowEvent(const SDL_Event& event, Engine* engine) {
  if (event.type == SDL_QUIT) {
    if (engine) engine->RequestQuit();
    return true;
  }
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    // The screen is the drawable, in pixels: on a high-density display (a
    // phone's browser) the window's size is in points, fewer than that.
    int width = event.window.data1, height = event.window.data2;
    if (SDL_Window* window = SDL_GetWindowFromID(event.window.windowID)) {
      int w = 0, h = 0;
      SDL_GL_GetDrawableSize(window, &w, &h);
      if (w > 0 && h > 0) width = w, height = h;
    }
    if (width > 0 && height > 0) Screen::SetSize(width, height);
    return true;
  }
  return false;
}

}  // namespace pf
