#include "board/end_level_presenter.h"

#include "board/collector.h"
#include "board/win_shown_when_settled.h"
#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "core/time.h"
#include "flow/ui_manager.h"

namespace pf {

PF_REGISTER_COMPONENT(EndLevelPresenter, Component) {
  PF_FIELD(c_StillSpeed);
  PF_FIELD(c_SettleTime);
  PF_FIELD(c_LoseAfterSettle);
  PF_FIELD(c_MaxWait);
}

void EndLevelPresenter::Update() { Watch(); }

void EndLevelPresenter::Watch() {
  // The hub may ask from inside a physics step (a pearl entering the
  // collector) and again after the frame's updates: one look per frame.
  const int64_t frame = Time::FrameCount();
  if (frame == m_WatchedFrame) return;
  m_WatchedFrame = frame;
  if (!UIManager::s_IsLevelOver) {
    m_EndedAt = m_StillSince = -1;
    return;
  }
  const double now = Time::GameTime();
  if (m_EndedAt < 0) m_EndedAt = now;
  if (m_Board.Moving(Owner().GetWorld(), c_StillSpeed))
    m_StillSince = -1;
  else if (m_StillSince < 0)
    m_StillSince = now;
}

Collector* EndLevelPresenter::LevelCollector() {
  // Each level scene brings its own collector; the one of the last level is
  // gone with it.
  if (!m_Collector) {
    SceneObject* o = Owner().GetWorld().FindWithTag("Collector");
    m_Collector = o ? o->GetComponent<Collector>() : nullptr;
  }
  return m_Collector.Get();
}

bool EndLevelPresenter::WaitedLongEnough() const {
  return m_EndedAt >= 0 && Time::GameTime() - m_EndedAt >= c_MaxWait;
}

bool EndLevelPresenter::Settled() {
  Watch();
  return m_StillSince >= 0 && Time::GameTime() - m_StillSince >= c_SettleTime;
}

bool EndLevelPresenter::WinShowsNow() {
  Collector* collector = LevelCollector();
  if (!collector) return true;
  if (collector->IsWin() && !collector->GetComponent<WinShownWhenSettled>()) return true;
  return Settled() || WaitedLongEnough();
}

bool EndLevelPresenter::LoseShowsNow() {
  if (!LevelCollector()) return true;
  Watch();
  const bool settledLongEnough = m_StillSince >= 0 && Time::GameTime() - m_StillSince >= c_LoseAfterSettle;
  return settledLongEnough || WaitedLongEnough();
}

}  // namespace pf
