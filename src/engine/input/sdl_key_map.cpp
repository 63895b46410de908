/*
 * Turns an SDL scancode and keycode into one engine key by testing ranges in order, the first
 * match winning. Digits go first, then letters, then a fixed set of named keys; whatever is left
 * becomes Key::None. The look-up by name feeds the same chain with the current layout's keycode.
 */
#include "engine/input/sdl_key_map.h"

#include <SDL.h>

namespace pf {
namespace {
// Relies on Key listing each run of digits or letters consecutively: Offset(Key::A, 2) must be
// Key::C.
Key Offset(Key first, int n) { return static_cast<Key>(static_cast<int>(first) + n); }
}  // namespace

Key KeyFromSdl(int scancode, int keycode) {
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return Offset(Key::Alpha1, scancode - SDL_SCANCODE_1);
  // SDL numbers 0 after 9, so zero cannot share the range above.
  if (scancode == SDL_SCANCODE_0) return Key::Alpha0;
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    return Offset(Key::Keypad1, scancode - SDL_SCANCODE_KP_1);
  if (scancode == SDL_SCANCODE_KP_0) return Key::Keypad0;
  // On an AZERTY layout the key at scancode Q has keycode 'a' and gives Key::A.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return Offset(Key::A, keycode - SDLK_a);
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z &&
      !(keycode > 0 && keycode < 128))  // no Latin letter on this key in the layout
    return Offset(Key::A, scancode - SDL_SCANCODE_A);
  switch (scancode) {
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
      return Key::Return;
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    default:
      return Key::None;
  }
}

Key KeyFromSdlScancodeName(const char* name) {
  SDL_Scancode sc = SDL_GetScancodeFromName(name);
  if (sc == SDL_SCANCODE_UNKNOWN) return Key::None;
  return KeyFromSdl(sc, SDL_GetKeyFromScancode(sc));
}

}  // namespace pf
