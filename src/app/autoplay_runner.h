#pragma once
// The runner bot (--autoplay on the runner course): it plays through the
// real input path only, as a player's finger would. It holds the pointer to
// start the run, then drags sideways so that the runner heads for the next
// pearl ahead of it, and lets go and grips again near the screen's edges.
// Each course's seed (S + k for course k) sets how quickly its finger reacts
// and moves, so the courses differ. A course ends when the level is over
// (the finish line wins it) or the game is over; after a moment for the
// dance the bot presses the end panel's button (NEXT, or RETRY) and plays
// the next course, until it has played the courses it was asked for.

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
  RunnerBot(std::shared_ptr<ScriptedInput> input, uint64_t seed, int courses = 1);
  // After every frame: look at the course and queue the next frame's input.
  void AfterFrame();
  bool Done() const { return m_Done; }
  // One result per course begun, in order; the last is the course under way.
  const std::vector<BotResult>& Results() const { return m_Results; }
  const BotResult& Result() const { return m_Results.back(); }
  // Every pointer event it played in the first course, in order (what
  // --record-input writes).
  const std::vector<ScriptedEvent>& Played() const { return m_Played; }

  // Frames the bot stays after the level is over (the dance, the glide).
  static constexpr int kAfterEndFrames = 200;
  // Pixels from a screen edge at which the finger lets go and grips again.
  static constexpr float kEdgeMargin = 60;

 private:
  void BeginCourse();
  bool TargetX(float& out) const;
  bool EndButtonPoint(Vec2& out) const;
  void Press(Vec2 p);
  void Release();

  std::shared_ptr<ScriptedInput> m_Input;
  uint64_t m_Seed;
  int m_Courses;
  std::vector<BotResult> m_Results;
  float m_MaxDragPerFrame = 0;  // pixels; from the course's seed
  int m_ReactionFrames = 0;     // frames before the first touch; from the course's seed
  bool m_Held = false;
  Vec2 m_Finger{};
  long long m_Frames = 0;
  long long m_EndFrames = 0;
  unsigned m_CourseScene = 0;  // the loaded course being played (scene id)
  bool m_PressedButton = false;
  bool m_Done = false;
  std::vector<ScriptedEvent> m_Played;
};

// Whether --autoplay on this start scene plays the runner course.
bool IsRunnerCourse(const std::string& scene);

// Plays the runner course `options.runs` times in a row in one game (seeds
// S, S + 1, ... for the bot's finger), going on through the end panel's
// button; prints a table row per run and records it in the report. Returns
// 0 when every run finished the course as a win, 1 otherwise.
int RunRunnerAutoplay(const AppOptions& options, AssetDatabase& assets, RunReport& report, std::FILE* out);

}  // namespace pf
