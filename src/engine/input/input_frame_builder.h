#pragma once
// Turns a stream of pointer and key transitions into the per-frame input
// state that components read: held flags plus "went down / went up this
// frame" edges. Both input back ends (SDL and scripted) feed one of these.
//
// Invariants:
// - An edge lasts exactly one frame: BeginFrame clears every edge.
// - A press and a release that arrive in the same frame are both seen: the
//   press (down edge, held) this frame, the release (up edge) next frame. A
//   quick tap is never lost, and every component sees the pointer held for
//   at least one frame.
// - A key tapped within one frame is down and held this frame and released
//   at the next BeginFrame.
// Nothing here allocates.

#include <array>
#include <cstddef>

#include "core/input.h"
#include "core/math/vector.h"

namespace pf {

class InputFrameBuilder {
 public:
  // Starts a new frame: clears the edges and applies releases deferred from
  // the frame before.
  void BeginFrame();

  void PointerPress(Vec2 position);
  void PointerRelease();
  void PointerRelease(Vec2 position);
  void PointerMove(Vec2 position);

  void KeyPress(Key key);
  void KeyRelease(Key key);
  // Press now, release at the next frame.
  void KeyTap(Key key);

  // Lets go of everything at once (focus lost): up edges for what was held.
  void ReleaseAll();

  const InputState& State() const { return m_State; }
  void WriteTo(InputState& target) const { target = m_State; }

 private:
  static size_t Index(Key key) { return static_cast<size_t>(key); }
  // The invariants above, checked after every change in debug builds.
  void CheckInvariants() const;

  InputState m_State;
  bool m_PointerReleaseDeferred = false;
  std::array<bool, static_cast<size_t>(Key::Count)> m_KeyReleaseDeferred{};
};

}  // namespace pf
