#include "flow/timer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/class_state.h"
#include "core/fields/type_builder.h"
#include "core/time.h"
#include "core/ui/ui.h"
#include "flow/ui_manager.h"

namespace pf {

bool Timer::m_TimerIsRunning = false;
void Timer::ResetClassState() { m_TimerIsRunning = false; }
PF_REGISTER_CLASS_STATE(Timer)

PF_REGISTER_COMPONENT(Timer, Component) {
  PF_FIELD(c_TimeText);
  PF_METHOD(OnLoadLevel);
}

void Timer::OnLoadLevel() {
  m_TimerIsRunning = true;
  m_TimeRemaining = c_GameTime;
  m_Started = true;
}

void Timer::OnDestroy() {
  // The countdown went with the scene that started it (a reload, the next
  // level): the next scene's clock waits for its own start.
  if (m_Started && m_TimerIsRunning) m_TimerIsRunning = false;
}

void Timer::Update() {
  // Paused, or the level is over: the clock shows the time it ended on.
  if (!m_TimerIsRunning || UIManager::s_IsPaused || UIManager::s_IsLevelOver) return;
  if (m_TimeRemaining > 0) {
    m_TimeRemaining -= Time::DeltaTime();
    DisplayTime(m_TimeRemaining);
  } else {
    // The first frame that starts with no time left ends the countdown.
    m_TimeRemaining = 0;
    m_TimerIsRunning = false;
  }
}

void Timer::DisplayTime(float timeToDisplay) {
  m_DisplayedText = FormatTime(timeToDisplay);
  if (Text* text = c_TimeText.Get()) text->text = m_DisplayedText;
}

std::string Timer::FormatTime(float timeToDisplay) {
  // fmod keeps the sign of the dividend, as a floating-point remainder does.
  const int seconds = static_cast<int>(std::floor(std::fmod(timeToDisplay + 1.0f, 60.0f)));
  char buffer[16];
  // Two digits at least; a negative value keeps its sign in front of them.
  std::snprintf(buffer, sizeof buffer, "0:%s%02d", seconds < 0 ? "-" : "", std::abs(seconds));
  return buffer;
}

}  // namespace pf
