/*
 * Turns mouse, finger and focus events into pointer calls on m_Frame, after scaling their
 * coordinates to the screen size. m_FingerActive and m_MouseHeld decide who owns the pointer, and
 * the mouse and finger handlers check them before they forward an event. The two are never both
 * true, since each side refuses a press while the other holds the pointer.
 */
#include "engine/input/device_input_router.h"

#include <algorithm>

namespace pf {

void DeviceInputRouter::SetScreenSize(int width, int height) {
  // At least 1, because MouseToScreen divides by these when it gets no window size.
  m_ScreenWidth = std::max(width, 1);
  m_ScreenHeight = std::max(height, 1);
}

Vec2 DeviceInputRouter::MouseToScreen(float x, float y, int windowWidth, int windowHeight) const {
  // Window rows count down from the top; screen rows count up from the
  // bottom, so the top window row is the last screen row.
  if (windowWidth <= 0 || windowHeight <= 0) {
    windowWidth = m_ScreenWidth;
    windowHeight = m_ScreenHeight;
  }
  float sx = static_cast<float>(m_ScreenWidth) / static_cast<float>(windowWidth);
  float sy = static_cast<float>(m_ScreenHeight) / static_cast<float>(windowHeight);
  // With window and screen both 1080 high, y 0 gives 1079 and y 1079 gives 0.
  return {x * sx, (static_cast<float>(windowHeight) - 1.0f - y) * sy};
}

Vec2 DeviceInputRouter::TouchToScreen(float nx, float ny) const {
  nx = std::clamp(nx, 0.0f, 1.0f);
  ny = std::clamp(ny, 0.0f, 1.0f);
  return {nx * static_cast<float>(m_ScreenWidth), (1.0f - ny) * static_cast<float>(m_ScreenHeight)};
}

void DeviceInputRouter::MouseButton(bool down, float x, float y, int windowWidth, int windowHeight) {
  if (m_FingerActive) return;
  Vec2 p = MouseToScreen(x, y, windowWidth, windowHeight);
  if (down) {
    m_MouseHeld = true;
    m_Frame.PointerPress(p);
  } else if (m_MouseHeld) {
    m_MouseHeld = false;
    m_Frame.PointerRelease(p);
  }
}

void DeviceInputRouter::MouseMotion(float x, float y, int windowWidth, int windowHeight) {
  if (m_FingerActive) return;
  m_Frame.PointerMove(MouseToScreen(x, y, windowWidth, windowHeight));
}

void DeviceInputRouter::FingerDown(int64_t finger, float nx, float ny) {
  if (m_FingerActive || m_MouseHeld) return;
  m_FingerActive = true;
  m_Finger = finger;
  m_Frame.PointerPress(TouchToScreen(nx, ny));
}

void DeviceInputRouter::FingerMotion(int64_t finger, float nx, float ny) {
  if (!m_FingerActive || finger != m_Finger) return;
  m_Frame.PointerMove(TouchToScreen(nx, ny));
}

void DeviceInputRouter::FingerUp(int64_t finger, float nx, float ny) {
  if (!m_FingerActive || finger != m_Finger) return;
  m_FingerActive = false;
  m_Frame.PointerRelease(TouchToScreen(nx, ny));
}

void DeviceInputRouter::FocusLost() {
  m_FingerActive = false;
  m_MouseHeld = false;
  m_Frame.ReleaseAll();
}

}  // namespace pf
