#pragma once
// Notes every level end for the run report: whenever the hub marks the level
// over or shows its game-over panel, or a lost level turns into a win, one
// entry with the scene, the result and the collector's count.

#include "app/run_report.h"

namespace pf {

class LevelEndWatch {
 public:
  explicit LevelEndWatch(RunReport& report) : m_Report(report) {}
  // After every frame.
  void Poll(long long frame);
  // The outcome the hub has decided: 1 won, 0 lost (game over included),
  // -1 level not over.
  static int CurrentResult();
  static int CollectorCount();
  // The lose panel is on the screen: shown, and some of it inside the screen
  // (a panel waiting to slide in, or scaled to nothing, is not).
  static bool LosePanelVisible();

 private:
  RunReport& m_Report;
  int m_Last = -1;
  unsigned m_SceneId = 0;
};

}  // namespace pf
