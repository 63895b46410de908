#pragma once
// Routes device input (mouse, touch, keyboard) into the frame's input state:
// converts device coordinates into screen pixels with the origin at the
// bottom-left, and picks the primary pointer. Plain data in, no SDL types, so
// the routing rules are testable without a window.
//
// Primary pointer: the first finger that touches while no finger is down
// owns the pointer until it lifts; other fingers are ignored. The mouse
// drives the pointer whenever no finger does. Mouse motion without a button
// still moves the pointer position (hover).

#include <cstdint>

#include "engine/input/input_frame_builder.h"

namespace pf {

class DeviceInputRouter {
 public:
  // The screen the pixel positions refer to (Screen::Width/Height).
  void SetScreenSize(int width, int height);
  void BeginFrame() { m_Frame.BeginFrame(); }

  // Mouse in window coordinates (origin top-left) of a window of the given
  // size in the same units; the left button is the pointer.
  void MouseButton(bool down, float x, float y, int windowWidth, int windowHeight);
  void MouseMotion(float x, float y, int windowWidth, int windowHeight);

  // Touch in normalised window coordinates, 0..1, origin top-left.
  void FingerDown(int64_t finger, float nx, float ny);
  void FingerMotion(int64_t finger, float nx, float ny);
  void FingerUp(int64_t finger, float nx, float ny);

  void KeyDown(Key key) { m_Frame.KeyPress(key); }
  void KeyUp(Key key) { m_Frame.KeyRelease(key); }
  // The window lost the keyboard/mouse focus: let go of what is held.
  void FocusLost();

  const InputState& State() const { return m_Frame.State(); }

  Vec2 MouseToScreen(float x, float y, int windowWidth, int windowHeight) const;
  Vec2 TouchToScreen(float nx, float ny) const;

 private:
  InputFrameBuilder m_Frame;
  int m_ScreenWidth = 1;
  int m_ScreenHeight = 1;
  bool m_FingerActive = false;
  int64_t m_Finger = 0;
  bool m_MouseHeld = false;
};

}  // namespace pf
