#include "hud/good_shot_praise.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "hud/feedback_manager.h"
#include "services/lookup.h"
#include "targets/boba_cup.h"

namespace pf {

PF_REGISTER_COMPONENT(GoodShotPraise, Component) {
  PF_FIELD(c_MinCups);
  PF_FIELD(c_FeedbackManager);
}

void GoodShotPraise::OnStart() {
  if (!c_FeedbackManager.IsSet()) c_FeedbackManager = &RequireComponentWithTag<FeedbackManager>("Canvas");
  // Room for every cup of a level, so the look at the cups every frame
  // never allocates during play.
  m_Counted.reserve(64);
  m_Scratch.reserve(64);
  // Cups the scene starts with already hit are not this player's shots.
  Owner().GetWorld().FindAllWithTag("Cup", m_Scratch);
  for (SceneObject* o : m_Scratch)
    if (BobaCup* cup = o->GetComponent<BobaCup>(); cup && cup->m_Hit) m_Counted.emplace_back(cup);
}

bool GoodShotPraise::Counted(const BobaCup* cup) const {
  for (const Ref<BobaCup>& c : m_Counted)
    if (c == cup) return true;
  return false;
}

void GoodShotPraise::Update() {
  if (!c_FeedbackManager) return;  // reported when the start found none
  Owner().GetWorld().FindAllWithTag("Cup", m_Scratch);
  int newlyHit = 0;
  for (SceneObject* o : m_Scratch) {
    BobaCup* cup = o->GetComponent<BobaCup>();
    if (!cup || !cup->m_Hit || Counted(cup)) continue;
    m_Counted.emplace_back(cup);
    ++newlyHit;
  }
  if (newlyHit > 0 && newlyHit >= c_MinCups) c_FeedbackManager->TriggerFeedback();
}

}  // namespace pf
