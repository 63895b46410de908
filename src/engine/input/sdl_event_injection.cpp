/*
 * Builds one SDL event per call, zeroed first so that fields not set here read as 0, and hands it
 * to Push, which stamps the time and queues it. For mouse and finger events the origin argument
 * picks the device id, the mark by which a reader can tell a real event from SDL's mirrored copy.
 */
#include "engine/input/sdl_event_injection.h"

#include <SDL.h>

namespace pf::sdl_injection {
namespace {

bool Push(SDL_Event& e) {
  e.common.timestamp = SDL_GetTicks();
  // SDL_PushEvent gives 1 when the event is queued, 0 when an event filter dropped it and a
  // negative number on error; the last two both return false.
  return SDL_PushEvent(&e) == 1;
}

}  // namespace

bool PushMouseButton(bool down, int x, int y, MouseOrigin origin, int button) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = origin == MouseOrigin::Touch ? SDL_TOUCH_MOUSEID : 0;
  e.button.button = static_cast<Uint8>(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return Push(e);
}

bool PushMouseMotion(int x, int y, MouseOrigin origin) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = origin == MouseOrigin::Touch ? SDL_TOUCH_MOUSEID : 0;
  e.motion.x = x;
  e.motion.y = y;
  return Push(e);
}

bool PushFinger(FingerPhase phase, int64_t finger, float nx, float ny, FingerOrigin origin) {
  SDL_Event e{};
  e.type = phase == FingerPhase::Down ? SDL_FINGERDOWN
           : phase == FingerPhase::Up ? SDL_FINGERUP
                                      : SDL_FINGERMOTION;
  e.tfinger.touchId = origin == FingerOrigin::Mouse ? SDL_MOUSE_TOUCHID : 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = nx;
  e.tfinger.y = ny;
  e.tfinger.pressure = phase == FingerPhase::Up ? 0.0f : 1.0f;
  return Push(e);
}

bool PushKey(bool down, const char* sdlKeyName, bool repeat) {
  SDL_Scancode scancode = SDL_GetScancodeFromName(sdlKeyName);
  if (scancode == SDL_SCANCODE_UNKNOWN) return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  // The scancode names the physical key, while the keycode follows the current keyboard layout, so
  // both are filled in as in a real key event.
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  return Push(e);
}

bool PushFocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return Push(e);
}

bool PushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return Push(e);
}

}  // namespace pf::sdl_injection
