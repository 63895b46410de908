/*
 * Paints the row from the stored best of the playing scene's layout. Update compares only scene
 * ids, so the store is read when the row is shown or the scene changes, not each frame.
 */
#include "stars/best_stars_display.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/scene.h"
#include "core/ui/ui.h"
#include "stars/level_stars.h"

namespace pf {

PF_REGISTER_COMPONENT(BestStarsDisplay, Component) {
  PF_FIELD(c_Stars);
  PF_FIELD(c_Caption);
  PF_FIELD(c_EarnedColor);
  PF_FIELD(c_EmptyColor);
  PF_METHOD(Refresh);
}

void BestStarsDisplay::OnEnable() { Refresh(); }

void BestStarsDisplay::Update() {
  if (SceneManager::GetActiveScene().id != m_SceneId) Refresh();
}

void BestStarsDisplay::Refresh() {
  m_SceneId = SceneManager::GetActiveScene().id;
  const LevelStars* stars = LevelStars::Current();
  m_Shown = stars ? LevelStars::BestFor(stars->LayoutNumber()) : -1;
  if (c_Caption) c_Caption->SetActive(m_Shown >= 0);
  for (size_t i = 0; i < c_Stars.size(); ++i) {
    Image* star = c_Stars[i].Get();
    if (!star) continue;
    star->Owner().SetActive(m_Shown >= 0);
    // With a best of 2, indexes 0 and 1 are earned and index 2 is empty.
    star->color = static_cast<int>(i) < m_Shown ? c_EarnedColor : c_EmptyColor;
  }
}

}  // namespace pf
