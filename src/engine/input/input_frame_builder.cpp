/*
 * Applies presses, moves and releases to m_State as they arrive, but puts off a release that comes
 * in the same frame as its press. The deferred flags carry it to the next BeginFrame, so that call
 * must come before the new frame's events. The held flag stays true in the meantime, and a new
 * press cancels the pending release.
 */
#include "engine/input/input_frame_builder.h"

namespace pf {

void InputFrameBuilder::BeginFrame() {
  m_State.pointerDown = false;
  m_State.pointerUp = false;
  // Runs after the edges are cleared, or the up edge set here would be lost at once.
  if (m_PointerReleaseDeferred) {
    m_PointerReleaseDeferred = false;
    m_State.pointerHeld = false;
    m_State.pointerUp = true;
  }
  for (size_t i = 0; i < m_State.keyDown.size(); ++i) {
    m_State.keyDown[i] = false;
    if (m_KeyReleaseDeferred[i]) {
      m_KeyReleaseDeferred[i] = false;
      m_State.keyHeld[i] = false;
    }
  }
}

void InputFrameBuilder::PointerPress(Vec2 position) {
  m_State.pointerPosition = position;
  if (m_State.pointerHeld && !m_PointerReleaseDeferred) return;  // already down
  if (m_PointerReleaseDeferred) {
    // Down, up and down again within one frame: the pointer stays held.
    m_PointerReleaseDeferred = false;
    return;
  }
  m_State.pointerHeld = true;
  m_State.pointerDown = true;
}

void InputFrameBuilder::PointerRelease() {
  if (!m_State.pointerHeld) return;
  if (m_State.pointerDown) {
    m_PointerReleaseDeferred = true;  // let the press be seen for one frame
    return;
  }
  m_State.pointerHeld = false;
  m_State.pointerUp = true;
}

void InputFrameBuilder::PointerRelease(Vec2 position) {
  m_State.pointerPosition = position;
  PointerRelease();
}

void InputFrameBuilder::PointerMove(Vec2 position) { m_State.pointerPosition = position; }

void InputFrameBuilder::KeyPress(Key key) {
  size_t i = Index(key);
  if (key == Key::None || i >= m_State.keyHeld.size()) return;
  m_KeyReleaseDeferred[i] = false;
  // A key already held gets no second down edge, so repeated presses do not retrigger it.
  if (!m_State.keyHeld[i]) m_State.keyDown[i] = true;
  m_State.keyHeld[i] = true;
}

void InputFrameBuilder::KeyRelease(Key key) {
  size_t i = Index(key);
  if (key == Key::None || i >= m_State.keyHeld.size() || !m_State.keyHeld[i]) return;
  if (m_State.keyDown[i])
    m_KeyReleaseDeferred[i] = true;
  else
    m_State.keyHeld[i] = false;
}

void InputFrameBuilder::KeyTap(Key key) {
  KeyPress(key);
  KeyRelease(key);
}

// Goes through the normal releases, so something pressed in this same frame is let go at the next
// BeginFrame.
void InputFrameBuilder::ReleaseAll() {
  PointerRelease();
  for (size_t i = 1; i < m_State.keyHeld.size(); ++i) KeyRelease(static_cast<Key>(i));
}

}  // namespace pf
