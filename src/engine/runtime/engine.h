#pragma once
// The engine: owns the world, the systems and the clock, and runs frames.
//
// A frame, in order:
//   1 clock (dt, scaled dt, game and real time)   2 input
//   3 starts   4 physics phase (zero or more steps)   5 UI clicks
//   6 updates   7 frame and timed waits   8 tweens
//   9 late updates   10 draw / visibility   11 end-of-frame waits
//   12 destructions, then a pending scene load

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/object/world.h"
#include "engine/runtime/engine_system.h"
#include "engine/runtime/memory_reserve.h"

namespace pf {

struct EngineConfig {
  bool headless = true;
  float fixedFrameTime = 1.0f / 60.0f;  // headless clock
  float maxFrameTime = 1.0f / 3.0f;     // windowed clock clamp
  int width = 540;
  int height = 960;
  std::string assetsDir;  // empty: the installed or source-tree assets
  std::string dataDir;    // empty: the platform's per-user data folder
  uint64_t seed = 1;
  bool vsync = true;
};

// Wall time of the phases of one frame, in milliseconds: physics (the whole
// physics phase), updates (starts, input, UI clicks, updates, task resumes,
// late updates), tweens, draw (or the visibility pass headless), and the
// whole frame.
struct FramePhaseTimes {
  double physics = 0, updates = 0, tweens = 0, draw = 0, frame = 0;
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& Config() const { return m_Config; }
  World& GetWorld() { return m_World; }

  // Systems run in the order added; the engine owns them. Each is also
  // registered in the world under its own class, so code of that world
  // reaches it with GetWorld().Find<Physics2DSystem>() and the like (the
  // engine itself is there too, as Engine).
  EngineSystem& AddSystem(std::unique_ptr<EngineSystem> system);
  void InitSystems();

  // Runs one frame. With a measured clock (windowed) dt comes from the wall
  // clock; otherwise the fixed frame time (or the override) is used.
  void RunFrame();
  void RunFrames(int n);
  void SetFrameTimeOverride(float dt) { m_FrameTimeOverride = dt; }
  void UseWallClock(bool on) { m_WallClock = on; }

  void RequestQuit() { m_QuitRequested = true; }
  // Asked for, or memory ran out (the run then ends at the end of its frame).
  bool QuitRequested() const { return m_QuitRequested || MemoryRanOut(); }

  int64_t PhysicsStepCount() const { return m_PhysicsSteps; }
  // Time spent inside the physics steps (seconds, wall clock), for reports.
  double PhysicsWallTime() const { return m_PhysicsWall; }

  const FramePhaseTimes& LastFramePhaseTimes() const { return m_LastPhases; }

  // Called after every frame (the app's report, bots).
  std::vector<std::function<void()>> afterFrame;

 private:
  float NextFrameTime();
  void PhysicsPhase(float scaledDt);

  EngineConfig m_Config;
  World m_World;
  std::vector<std::unique_ptr<EngineSystem>> m_Systems;
  double m_Accumulator = 0;
  int64_t m_PhysicsSteps = 0;
  double m_PhysicsWall = 0;
  FramePhaseTimes m_LastPhases;
  float m_FrameTimeOverride = 0;
  bool m_WallClock = false;
  bool m_QuitRequested = false;
  int64_t m_LastTicks = 0;
  bool m_Initialized = false;
};

}  // namespace pf
