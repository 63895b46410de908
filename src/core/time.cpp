/*
 * Answers clock queries from one shared TimeState, which the frame loop writes and SetTimeScale
 * changes in part.
 */
#include "core/time.h"

#include "core/class_state.h"

namespace pf {

TimeState& GetTimeState() {
  // Built on the first call, so initialization order between source files does not matter.
  static TimeState s;
  return s;
}

float Time::DeltaTime() {
  const TimeState& s = GetTimeState();
  return s.inPhysics ? s.fixedDeltaTime : s.deltaTime;
}
float Time::UnscaledDeltaTime() { return GetTimeState().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return GetTimeState().fixedDeltaTime; }
float Time::TimeScale() { return GetTimeState().timeScale; }
void Time::SetTimeScale(float scale) { GetTimeState().timeScale = scale < 0 ? 0 : scale; }
void Time::ResetClassState() { SetTimeScale(1); }
PF_REGISTER_CLASS_STATE(Time)
double Time::GameTime() { return GetTimeState().gameTime; }
// Measured from the stored load stamp: game time 15 with a stamp of 12 gives 3.
double Time::TimeSinceLevelLoad() { return GetTimeState().gameTime - GetTimeState().levelLoadGameTime; }
double Time::RealTime() { return GetTimeState().realTime; }
int64_t Time::FrameCount() { return GetTimeState().frameCount; }
bool Time::InPhysicsPhase() { return GetTimeState().inPhysics; }

}  // namespace pf
