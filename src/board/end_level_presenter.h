#pragma once
// Tells the game-state hub when to show the outcome of a level it has ended.
// Who ends a level, won or lost, and the late win stay as they are; only the
// moment the player is told changes:
//   win   as soon as the collector's count has reached its target (the
//         player sees the counter cross it), or, for a win the estimate gave
//         below the target, once the board has settled (a board whose
//         collector carries WinShownWhenSettled always waits for that);
//   loss  c_LoseAfterSettle after the board has settled: by then every pearl
//         that could still turn the loss into a win has landed, so "OOPS!"
//         never comes before a win that then arrives;
//   both  at the latest c_MaxWait after the level's end, whatever still moves.
// The board has settled when it has been still (BoardMotion: no shot under
// way, no cup on screen or pearl moving) for c_SettleTime. A scene without a
// collector (the runner course) has no board to wait for: its outcome shows
// at once. Sits on the game root beside the hub, which asks it (the hub
// knows it only as an OutcomePresenter).

#include <cstdint>

#include "board/board_motion.h"
#include "core/object/component.h"
#include "core/object/handle.h"
#include "flow/outcome_presenter.h"

namespace pf {

class Collector;

class EndLevelPresenter : public Component, public OutcomePresenter {
  PF_COMPONENT(EndLevelPresenter)
 public:
  float c_StillSpeed =
      BoardMotion::kStillSpeed;    // a pearl or cup slower than this is still, units per second
  float c_SettleTime = 0.2f;       // still this long: settled (scaled seconds)
  float c_LoseAfterSettle = 1.0f;  // from the first still frame (scaled seconds)
  float c_MaxWait = 8;             // from the level's end (scaled seconds)

  void Update() override;

  // Asked by the hub while the level is over and the panel still hidden.
  bool WinShowsNow() override;
  bool LoseShowsNow() override;
  // The board has been still for c_SettleTime (false while no level is over).
  bool Settled();

 private:
  // Once a frame: when the level ended and since when the board is still.
  void Watch();
  bool WaitedLongEnough() const;
  Collector* LevelCollector();

  BoardMotion m_Board;
  Ref<Collector> m_Collector;
  int64_t m_WatchedFrame = -1;
  double m_EndedAt = -1;
  double m_StillSince = -1;
};

}  // namespace pf
