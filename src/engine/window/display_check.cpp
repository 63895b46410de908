#include "engine/window/display_check.h"

#include <SDL.h>

#include <cstdlib>

namespace pf {
namespace {

std::string Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value ? std::string(variable) + "=" + value : std::string();
}

}  // namespace

std::string WindowDisplayTrouble() {
#ifdef __EMSCRIPTEN__
  return {};  // a page always has its canvas to draw in
#endif
  if (std::getenv("SDL_VIDEODRIVER")) return {};
  std::string x11 = Named("DISPLAY"), wayland = Named("WAYLAND_DISPLAY");
  if (x11.empty() && wayland.empty())
    return "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
  // Starting SDL's video is what finds out whether a server answers: it
  // falls back to drawing offscreen when none does.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return "no display server answers (" + (x11.empty() ? wayland : x11) + "): " + SDL_GetError();
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (name == "offscreen" || name == "dummy" || name.empty()) {
    std::string named = x11.empty() ? wayland : wayland.empty() ? x11 : x11 + ", " + wayland;
    return "no display server answers at " + named;
  }
  return {};
}

void LeaveStopSignalsToTheProgram() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

}  // namespace pf
