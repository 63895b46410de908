/*
 * Answers quit and resize events, returning true even when nothing is applied (no engine, or a
 * size that is not positive), so callers stop routing them.
 */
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
    if (event.window.data1 > 0 && event.window.data2 > 0)
      Screen::SetSize(event.window.data1, event.window.data2);
    return true;
  }
  return false;
}

}  // namespace pf
