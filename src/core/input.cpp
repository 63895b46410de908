/*
 * Holds one process-wide snapshot of pointer and key state and answers queries from it. The Input
 * calls only read GetInputState(), so they report what was last written there and clear nothing.
 * Key names are converted both ways through a table indexed by the enum value.
 */
#include "core/input.h"

#include <cstring>

namespace pf {
namespace {
// The order must match the Key enum; the assertion below checks the number of names, not their
// order.
const char* const kKeyNames[] = {
    "None",    "Alpha0",  "Alpha1",    "Alpha2",  "Alpha3",  "Alpha4",  "Alpha5",  "Alpha6",
    "Alpha7",  "Alpha8",  "Alpha9",    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
    "Keypad5", "Keypad6", "Keypad7",   "Keypad8", "Keypad9", "A",       "B",       "C",
    "D",       "E",       "F",         "G",       "H",       "I",       "J",       "K",
    "L",       "M",       "N",         "O",       "P",       "Q",       "R",       "S",
    "T",       "U",       "V",         "W",       "X",       "Y",       "Z",       "Space",
    "Return",  "Escape",  "Backspace", "Tab",     "Left",    "Right",   "Up",      "Down"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));
}  // namespace

InputState& GetInputState() {
  static InputState s;
  return s;
}

Key KeyFromName(const char* name) {
  if (!name || !*name) return Key::None;
  // A single main-row digit or letter may be written as itself.
  if (name[1] == '\0') {
    // Relies on digits and letters being consecutive in Key: '3' gives Alpha0 + 3 = Alpha3, and
    // 'c' becomes 'C' and gives A + 2 = C.
    char c = name[0];
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Alpha0) + (c - '0'));
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
  }
  // Longer names must match exactly, case included: "space" gives None.
  for (size_t i = 1; i < static_cast<size_t>(Key::Count); ++i)
    if (std::strcmp(kKeyNames[i], name) == 0) return static_cast<Key>(i);
  return Key::None;
}

const char* KeyName(Key k) {
  size_t i = static_cast<size_t>(k);
  return i < static_cast<size_t>(Key::Count) ? kKeyNames[i] : "None";
}

bool Input::PointerHeld() { return GetInputState().pointerHeld; }
bool Input::PointerDown() { return GetInputState().pointerDown; }
bool Input::PointerUp() { return GetInputState().pointerUp; }
Vec2 Input::PointerPosition() { return GetInputState().pointerPosition; }
bool Input::KeyDown(Key k) { return GetInputState().keyDown[static_cast<size_t>(k)]; }
bool Input::KeyHeld(Key k) { return GetInputState().keyHeld[static_cast<size_t>(k)]; }

}  // namespace pf
