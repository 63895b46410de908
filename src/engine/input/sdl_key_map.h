#pragma once
// SDL keys to the engine's keys. Digits follow the physical key (scancode):
// the main-row "3" and the keypad "3" are different keys whatever the layout
// or the num-lock state. Letters follow the layout (keycode) so "R" is the
// key labelled R; the physical key is used when the layout puts no Latin character there.

#include "core/input.h"

namespace pf {

// `scancode` is an SDL_Scancode, `keycode` an SDL_Keycode (0 when unknown).
Key KeyFromSdl(int scancode, int keycode);
// Looks a key up by its SDL scancode name ("3", "Keypad 3", "R") and maps it.
Key KeyFromSdlScancodeName(const char* name);

}  // namespace pf
