/*
 * Turns a hit into the cup's reaction: HitCup derives one knock from the hit point, shapes it and
 * gives the same vector to the 3D body and to the contents, while the flash runs on as a task.
 */
#include "targets/boba_cup.h"

#include <cmath>

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/physics/physics3d.h"
#include "core/render/renderer.h"
#include "services/utility.h"
#include "sound/sound_cues.h"
#include "targets/cup_contents.h"

namespace pf {

PF_REGISTER_COMPONENT(BobaCup, Component) {
  PF_FIELD(c_CupContents);
  PF_FIELD(c_CupMat);
  PF_FIELD(c_FlashColor);
  PF_FIELD(c_MeshRenderer);
  PF_FIELD(m_Hit);
}

void BobaCup::OnStart() {
  m_Hit = false;
  c_Rb = GetComponent<Rigidbody>();
  c_Utility = Ref<SceneObject>(FindWithTag("Canvas"))->GetComponent<Utility>();
}

// A raw knock of (0.5, -0.1, 0) comes out as (0.6, 0.1, 0).
Vec3 BobaCup::ShapeKnock(Vec3 knock) {
  if (knock.y < c_UpThreshold) knock += Vec3::Up() * c_UpForce;
  if (std::fabs(knock.x) < c_xThreshold) knock.x *= c_xForcePercent;
  return knock;
}

void BobaCup::HitCup(Vec3 center) {
  SoundCues::CupHit(Owner());
  c_Utility->HitPause();
  c_Utility->InitVibrate();
  // A hit during a flash starts no second one; Flash empties the handle as it ends, so a later hit
  // can flash again.
  if (!m_FlashCo) m_FlashCo = StartTask(Flash());

  Vec3 knock = GetTransform().Position() - center;
  Log("Cup Direction ", knock);
  knock = ShapeKnock(knock);
  c_Rb->AddForce(knock, ForceMode::Impulse);
  c_CupContents->ReleaseContents(knock);
}

Task BobaCup::Flash() {
  Ref<MeshRenderer> renderer = GetComponent<MeshRenderer>();
  renderer->SetMaterial(c_FlashColor.material);
  co_await WaitSeconds(0.01f);
  renderer->SetMaterial(c_CupMat.material);
  m_FlashCo = {};
}

}  // namespace pf
