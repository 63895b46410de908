#pragma once
// Input as it holds for the whole frame (physics phase included): the primary
// pointer (mouse button or first touch) and keys pressed this frame. Screen
// positions are pixels, origin bottom-left.

#include <array>
#include <cstdint>

#include "core/math/vector.h"

namespace pf {

enum class Key : uint8_t {
  None,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  Left,
  Right,
  Up,
  Down,
  Count
};

// Parses names such as "3", "Alpha3", "Keypad3", "R", "Space"; Key::None when unknown.
Key KeyFromName(const char* name);
const char* KeyName(Key k);

class Input {
 public:
  static bool PointerHeld();
  static bool PointerDown();  // went down this frame
  static bool PointerUp();    // released this frame
  static Vec2 PointerPosition();
  static bool KeyDown(Key k);  // went down this frame
  static bool KeyHeld(Key k);
};

// What the input backends write before each frame.
struct InputState {
  bool pointerHeld = false;
  bool pointerDown = false;
  bool pointerUp = false;
  Vec2 pointerPosition{};
  std::array<bool, static_cast<size_t>(Key::Count)> keyDown{};
  std::array<bool, static_cast<size_t>(Key::Count)> keyHeld{};
};
InputState& GetInputState();

}  // namespace pf
