#include "stars/level_stars.h"

#include <algorithm>
#include <cmath>

#include "board/collector.h"
#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "core/scene.h"
#include "core/services/services.h"
#include "flow/level_number_text.h"
#include "flow/ui_manager.h"
#include "shooter/controller.h"

namespace pf {

PF_REGISTER_COMPONENT(LevelStars, Component) {
  PF_FIELD(c_TwoStars);
  PF_FIELD(c_ThreeStars);
  PF_FIELD(c_PearlsPerShot);
}

int LevelStars::StarsFor(int count, float target, int shotsLeft, int pearlsPerShot, int twoStars,
                         int threeStars) {
  if (static_cast<float>(count) < target) return 0;
  // Worked out in floating point: a target is a float and the parts come
  // from the scene, so no sum of them may overflow.
  const double spare = static_cast<double>(count) - std::ceil(static_cast<double>(target)) +
                       static_cast<double>(std::max(shotsLeft, 0)) * std::max(pearlsPerShot, 0);
  if (spare >= threeStars) return 3;
  if (spare >= twoStars) return 2;
  return 1;
}

int LevelStars::EarnedNow() const {
  SceneObject* collectorObject = FindWithTag("Collector");
  const Collector* collector = collectorObject ? collectorObject->GetComponent<Collector>() : nullptr;
  if (!collector) return 0;
  SceneObject* shooterObject = FindWithTag("Controller");
  const Controller* shooter = shooterObject ? shooterObject->GetComponent<Controller>() : nullptr;
  return StarsFor(collector->m_Counter, collector->c_WinCount, shooter ? shooter->GetShotCount() : 0);
}

int LevelStars::LayoutNumber() const {
  const Scene* scene = Owner().GetScene();
  return scene ? LevelNumberText::NumberInName(scene->name) : 0;
}

int LevelStars::BestFor(int layout) {
  if (layout < 1) return 0;
  // A damaged store must not show four stars or minus one.
  return std::clamp(KeyValueStore::GetInt(KeyFor(layout), 0), 0, kMaxStars);
}

bool LevelStars::RecordBest(int layout, int stars) {
  stars = std::clamp(stars, 0, kMaxStars);
  if (layout < 1 || stars <= BestFor(layout)) return false;
  KeyValueStore::SetInt(KeyFor(layout), stars);
  KeyValueStore::Flush();
  return true;
}

LevelStars* LevelStars::Current() { return FindActiveComponent<LevelStars>(); }

void LevelStars::OnStart() { m_BestAtStart = BestFor(LayoutNumber()); }

// The count keeps climbing after the level is won while the last pearls
// land: the best is raised with every star they add.
void LevelStars::Update() {
  if (!UIManager::s_IsLevelOver) return;
  const int earned = EarnedNow();
  if (earned <= m_Recorded) return;
  m_Recorded = earned;
  RecordBest(LayoutNumber(), earned);
}

}  // namespace pf
