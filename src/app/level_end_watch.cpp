#include "app/level_end_watch.h"

#include <algorithm>

#include "board/collector.h"
#include "core/object/world.h"
#include "core/render/camera.h"
#include "core/scene.h"
#include "core/ui/ui.h"
#include "flow/ui_manager.h"
#include "stars/level_stars.h"

namespace pf {

int LevelEndWatch::CurrentResult() {
  SceneObject* root = FindWithTag("Canvas");
  UIManager* hub = root ? root->GetComponent<UIManager>() : nullptr;
  // Game over (the runner's score fell below zero) ends the run as lost,
  // though the hub leaves the level-over flag alone.
  if (!UIManager::s_IsLevelOver) return hub && hub->IsGameOver() ? 0 : -1;
  // The outcome the hub decided, not the panel: the panel may wait for the
  // board to settle, the level end is noted when it comes.
  return hub && hub->m_WinDecided ? 1 : 0;
}

int LevelEndWatch::CollectorCount() {
  SceneObject* o = FindWithTag("Collector");
  Collector* c = o ? o->GetComponent<Collector>() : nullptr;
  return c ? c->m_Counter : 0;
}

bool LevelEndWatch::LosePanelVisible() {
  SceneObject* root = FindWithTag("Canvas");
  UIManager* hub = root ? root->GetComponent<UIManager>() : nullptr;
  SceneObject* panel = hub ? hub->c_EndLevelLose.Get() : nullptr;
  if (!panel || !panel->ActiveInHierarchy()) return false;
  RectTransform* rect = panel->GetComponent<RectTransform>();
  if (!rect) return true;
  Vec4 r = rect->ScreenRect();
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  // Overlap of the panel (x, y, width, height) with the screen: a panel starting at x = 540 on a
  // screen 540 wide gives 0 and is not visible.
  float visibleW = std::min(r.x + r.z, w) - std::max(r.x, 0.0f);
  float visibleH = std::min(r.y + r.w, h) - std::max(r.y, 0.0f);
  return visibleW > 0.5f && visibleH > 0.5f;
}

void LevelEndWatch::Poll(long long frame) {
  const Scene& scene = SceneManager::GetActiveScene();
  if (scene.id != m_SceneId) {
    m_SceneId = scene.id;
    m_Last = -1;
  }
  int now = CurrentResult();
  if (now != m_Last && now >= 0) m_Report.AddLevelEnd({scene.name, now == 1, CollectorCount(), frame});
  m_Last = now;
  // The stars of a won level keep rising while its last pearls land.
  std::vector<LevelEnd>& ends = m_Report.LevelEnds();
  if (now == 1 && !ends.empty() && ends.back().win) {
    const LevelStars* stars = LevelStars::Current();
    if (stars) ends.back().stars = std::max(ends.back().stars, stars->EarnedNow());
  }
}

}  // namespace pf
