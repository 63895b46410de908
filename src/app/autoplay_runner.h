#pragma once
// The runner bot (--autoplay on the runner course): it plays through the
// real input path only, as a player's finger would. It holds the pointer to
// start the run, then drags sideways so that the runner heads for the next
// pearl ahead of it, and lets go and grips again near the screen's edges.
// Each run's seed sets how quickly its finger reacts and moves, so seeded
// runs differ. The run ends when the level is over (the finish line wins
// it) and the dance has had a moment.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/run_report.h"
#include "core/math/vector.h"
#include "engine/input/scripted_input.h"

namespace pf {

class AssetDatabase;

class RunnerBot {
 public:
  RunnerBot(std::shared_ptr<ScriptedInput> input, uint64_t seed);
  // After every frame: look at the course and queue the next frame's input.
  void AfterFrame();
  bool Done() const { return m_Done; }
  const BotResult& Result() const { return m_Result; }
  // Every pointer event it played, in order (what --record-input writes).
  const std::vector<ScriptedEvent>& Played() const { return m_Played; }

  // Frames the bot stays after the level is over (the dance, the glide).
  static constexpr int kAfterEndFrames = 90;
  // Pixels from a screen edge at which the finger lets go and grips again.
  static constexpr float kEdgeMargin = 60;

 private:
  bool TargetX(float& out) const;
  void Press(Vec2 p);
  void Release();

  std::shared_ptr<ScriptedInput> m_Input;
  BotResult m_Result;
  float m_MaxDragPerFrame;  // pixels; from the seed
  int m_ReactionFrames;     // frames before the first touch; from the seed
  bool m_Held = false;
  Vec2 m_Finger{};
  long long m_Frames = 0;
  long long m_EndFrames = 0;
  bool m_Done = false;
  std::vector<ScriptedEvent> m_Played;
};

// Whether --autoplay on this start scene plays the runner course.
bool IsRunnerCourse(const std::string& scene);

// Plays the runner course `options.runs` times (seeds S, S + 1, ...), from a
// fresh boot each time; prints a table row per run and records it in the
// report. Returns 0 when every run finished the course as a win, 1 otherwise.
int RunRunnerAutoplay(const AppOptions& options, AssetDatabase& assets, RunReport& report, std::FILE* out);

}  // namespace pf
