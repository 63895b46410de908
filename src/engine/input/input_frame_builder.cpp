/*
 * Edges are set as transitions arrive and cleared by BeginFrame, so it has to run before a frame's
 * events are fed in and State is read after them. Presses and releases change the held flags at
 * once, except that a release meeting its own press's down edge is only noted in a deferred flag.
 * The next BeginFrame carries that release out.
 */
#include "engine/input/input_frame_builder.h"

#include <cassert>

namespace pf {

void InputFrameBuilder::CheckInvariants() const {
#ifndef NDEBUG
  // A down edge is seen held; a release waits for the next frame only
  // behind a press of this frame.
  assert((!m_State.pointerDown || m_State.pointerHeld) && "a pointer pressed this frame is held");
  assert((!m_PointerReleaseDeferred || (m_State.pointerHeld && m_State.pointerDown)) &&
         "a deferred release follows a press of this frame");
  for (size_t i = 0; i < m_State.keyDown.size(); ++i) {
    assert((!m_State.keyDown[i] || m_State.keyHeld[i]) && "a key pressed this frame is held");
    assert((!m_KeyReleaseDeferred[i] || (m_State.keyHeld[i] && m_State.keyDown[i])) &&
           "a key released in the frame of its press stays held to the next");
  }
#endif
}

void InputFrameBuilder::BeginFrame() {
  // Clearing comes first: the deferred release below sets pointerUp for the new frame, and a later
  // clear would erase it.
  m_State.pointerDown = false;
  m_State.pointerUp = false;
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
  assert(!m_State.pointerDown && "an edge lasts exactly one frame");
  CheckInvariants();
}

void InputFrameBuilder::PointerPress(Vec2 position) {
  m_State.pointerPosition = position;
  // A repeated press moves the position but raises no second down edge.
  if (m_State.pointerHeld && !m_PointerReleaseDeferred) return;  // already down
  if (m_PointerReleaseDeferred) {
    // Down, up and down again within one frame: the pointer stays held.
    m_PointerReleaseDeferred = false;
    return;
  }
  m_State.pointerHeld = true;
  m_State.pointerDown = true;
  CheckInvariants();
}

void InputFrameBuilder::PointerRelease() {
  if (!m_State.pointerHeld) return;
  // A down edge still set means the press came this frame. Press and release in frame 5 give down
  // and held in 5, up in 6.
  if (m_State.pointerDown) {
    m_PointerReleaseDeferred = true;  // let the press be seen for one frame
    return;
  }
  m_State.pointerHeld = false;
  m_State.pointerUp = true;
  CheckInvariants();
}

void InputFrameBuilder::PointerRelease(Vec2 position) {
  m_State.pointerPosition = position;
  PointerRelease();
}

void InputFrameBuilder::PointerMove(Vec2 position) { m_State.pointerPosition = position; }

void InputFrameBuilder::KeyPress(Key key) {
  size_t i = Index(key);
  if (key == Key::None || i >= m_State.keyHeld.size()) return;
  // A new press cancels a pending release, so tap then press within one frame leaves the key held.
  m_KeyReleaseDeferred[i] = false;
  if (!m_State.keyHeld[i]) m_State.keyDown[i] = true;
  m_State.keyHeld[i] = true;
  CheckInvariants();
}

void InputFrameBuilder::KeyRelease(Key key) {
  size_t i = Index(key);
  if (key == Key::None || i >= m_State.keyHeld.size() || !m_State.keyHeld[i]) return;
  if (m_State.keyDown[i])
    m_KeyReleaseDeferred[i] = true;
  else
    m_State.keyHeld[i] = false;
  CheckInvariants();
}

// A key held since an earlier frame gets no new down edge here and is released at once.
void InputFrameBuilder::KeyTap(Key key) {
  KeyPress(key);
  KeyRelease(key);
}

// Presses of this frame still go through the deferral, so those stay held until the next
// BeginFrame.
void InputFrameBuilder::ReleaseAll() {
  PointerRelease();
  for (size_t i = 1; i < m_State.keyHeld.size(); ++i) KeyRelease(static_cast<Key>(i));
}

}  // namespace pf
