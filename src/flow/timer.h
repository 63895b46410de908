#pragma once
// A level countdown. OnLoadLevel() starts (or restarts) 45 seconds of scaled
// game time; the countdown stands still while the game is paused and once
// the level is over (a runner stops the clock at the finish), and reaching
// zero only clears the shared running flag: it ends nothing by itself.
// Scene content starts it (an event binding) and decides what a finished
// countdown means. A countdown belongs to the scene that started it: when
// the timer that started it goes away (the scene reloaded or left), the
// shared flag goes down, and the next scene's clock waits for its own start.
//
// Each counting frame the time left is formatted as "0:SS" and written into
// the optional text c_TimeText; without one the text is only kept here
// (DisplayedText), so the timer runs the same with or without a display.

#include <string>

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class Text;

class Timer : public Component {
  PF_COMPONENT(Timer)
 public:
  static constexpr float c_GameTime = 45;  // length of a countdown, seconds

  // Shared by every Timer: a countdown is running. False when the run
  // starts; kept across scene loads.
  static bool m_TimerIsRunning;
  // Puts the class-level state back as a fresh run finds it (core/class_state.h).
  static void ResetClassState();

  float m_TimeRemaining = c_GameTime;  // may dip just below 0 for one frame

  // Configurable: where the formatted time goes (may be empty).
  Ref<Text> c_TimeText;

  void OnLoadLevel();
  void Update() override;
  void OnDestroy() override;

  // The text DisplayTime produced last ("" before the first counting frame).
  const std::string& DisplayedText() const { return m_DisplayedText; }

  // "0:" and the whole seconds of (time + 1) modulo 60 as two digits: 45 at
  // the start, 1 in the last second, 00 only in the frame that crosses zero.
  static std::string FormatTime(float timeToDisplay);

 private:
  void DisplayTime(float timeToDisplay);
  std::string m_DisplayedText;
  bool m_Started = false;  // this timer started a countdown
};

}  // namespace pf
