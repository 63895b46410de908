#pragma once
// The frame clock as components see it. Inside the physics phase DeltaTime()
// reads the physics step length; elsewhere the scaled frame time.

#include <cstdint>

namespace pf {

class Time {
 public:
  static float DeltaTime();          // scaled (step length inside the physics phase)
  static float UnscaledDeltaTime();  // real frame time
  static float FixedDeltaTime();     // physics step length
  static float TimeScale();
  static void SetTimeScale(float scale);  // clamped to >= 0
  // The time scale back to 1, as a fresh run finds it (core/class_state.h).
  static void ResetClassState();
  static double GameTime();            // scaled seconds since the run started
  static double TimeSinceLevelLoad();  // scaled seconds since the active scene loaded
  static double RealTime();            // real seconds since the run started
  static int64_t FrameCount();
  static bool InPhysicsPhase();
};

// Written by the frame loop only.
struct TimeState {
  float deltaTime = 1.0f / 60;
  float unscaledDeltaTime = 1.0f / 60;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  double gameTime = 0;
  double levelLoadGameTime = 0;
  double realTime = 0;
  int64_t frameCount = 0;
  bool inPhysics = false;
};
TimeState& GetTimeState();

}  // namespace pf
