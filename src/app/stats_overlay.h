#pragma once
// The --stats overlay of the windowed game: a small panel in the top-left
// corner, on top of every canvas, with the frame rate, the milliseconds of
// each frame phase (physics, updates, tweens, draw), the awake 2D and 3D
// bodies, the draw calls and the heap allocations of the last frame. It is a
// persistent UI object of its own, so it stays across level loads, and it
// takes no pointer input.

#include <cstdint>

#include "core/object/handle.h"

namespace pf {

class Engine;
class Text;

// Heap allocations so far in this process, when the program counts them
// (the game program does; tests and benchmarks count their own way).
using HeapAllocationCounter = uint64_t (*)();
void SetHeapAllocationCounter(HeapAllocationCounter counter);

class StatsOverlay {
 public:
  explicit StatsOverlay(Engine& engine);
  // Reads the last frame's figures and shows them.
  void AfterFrame();
  // The text shown now (for tests).
  const char* Shown() const { return m_Line; }

 private:
  Engine& m_Engine;
  Ref<Text> m_Text;
  uint64_t m_AllocationsBefore = 0;
  double m_SmoothedFrameMs = 0;
  char m_Line[256] = {};
};

}  // namespace pf
