/*
 * Keeps the active clothes, the stage label and m_CurrentStatus in step with the bar.
 * UpdateClothes asks FillBar for the fill, maps it to a stage and swaps sets only when the stage
 * differs. SetupClothes only switches things on, so whatever else is showing has to be cleared
 * first with TurnOffLabels and TurnOffAllClothes.
 */
#include "runner/status_manager.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/render/particles.h"
#include "crowd/animation_manager.h"
#include "runner/fill_bar.h"

namespace pf {

PF_REGISTER_COMPONENT(StatusManager, Component) {
  PF_FIELD(c_ClothesParticles);
  PF_FIELD(c_HitParticles);
  PF_FIELD(c_FireParticles);
  PF_FIELD(c_ClothesLevel1);
  PF_FIELD(c_ClothesLevel2);
  PF_FIELD(c_ClothesLevel3);
  PF_FIELD(c_ClothesLevel4);
  PF_FIELD(c_FillLevel2);
  PF_FIELD(c_FillLevel3);
  PF_FIELD(c_FillLevel4);
  PF_FIELD(c_FillBar);
  PF_FIELD(c_AnimationManager);
  PF_METHOD(SetupClothes);
  PF_METHOD(TurnOffLabels);
  PF_METHOD(TurnOffAllClothes);
  PF_METHOD(UpdateClothes);
  PF_METHOD(PlayMoneyParticles);
  PF_METHOD(PlayHitParticles);
}

void StatusManager::OnStart() {
  if (!c_FillBar) c_FillBar = GetComponent<FillBar>();
  if (!c_AnimationManager) c_AnimationManager = GetComponent<AnimationManager>();
}

// Uses c_FillBar without looking it up, so OnStart or TurnOffLabels must have bound it.
void StatusManager::SetupClothes() {
  SetStatus(m_CurrentStatus, true);
  c_FillBar->SetStatusLabel(m_CurrentStatus, true);
}

void StatusManager::TurnOffLabels() {
  // Looked up here as well, so the call also works before OnStart has run.
  if (!c_FillBar) c_FillBar = GetComponent<FillBar>();
  for (Status s : {Status::Level1, Status::Level2, Status::Level3, Status::Level4})
    c_FillBar->SetStatusLabel(s, false);
}

void StatusManager::TurnOffAllClothes() {
  for (Status s : {Status::Level1, Status::Level2, Status::Level3, Status::Level4}) SetStatus(s, false);
}

void StatusManager::SetStatus(Status status, bool flag) {
  std::vector<Ref<SceneObject>>* clothes = nullptr;
  switch (status) {
    case Status::Level1:
      clothes = &c_ClothesLevel1;
      break;
    case Status::Level2:
      clothes = &c_ClothesLevel2;
      break;
    case Status::Level3:
      clothes = &c_ClothesLevel3;
      break;
    case Status::Level4:
      clothes = &c_ClothesLevel4;
      break;
  }
  if (!clothes) return;  // a number outside the four stages
  for (const Ref<SceneObject>& piece : *clothes) piece->SetActive(flag);
}

// The checks climb, so the thresholds must be in rising order. A fill equal to a threshold belongs
// to the higher stage: with the defaults, 0.49 gives Level2 and 0.5 gives Level3.
Status StatusManager::StatusForFill(float fill) const {
  if (fill < c_FillLevel2) return Status::Level1;
  if (fill < c_FillLevel3) return Status::Level2;
  if (fill < c_FillLevel4) return Status::Level3;
  return Status::Level4;
}

void StatusManager::UpdateClothes() {
  const Status target = StatusForFill(c_FillBar->GetFillAmount());
  // Without this exit the particles would play again on every call within one stage.
  if (target == m_CurrentStatus) return;
  // Compared while m_CurrentStatus still holds the old stage. A jump over several stages, such as
  // Level1 to Level4, plays one effect and skips the sets between.
  ManageParticles(m_CurrentStatus < target);
  // The old set goes off before the new one comes on, so a piece listed in both ends up active.
  SetStatus(m_CurrentStatus, false);
  c_FillBar->SetStatusLabel(m_CurrentStatus, false);
  m_CurrentStatus = target;
  SetStatus(target, true);
  c_FillBar->SetStatusLabel(target, true);
}

void StatusManager::ManageParticles(bool statusUp) {
  if (statusUp) {
    c_ClothesParticles->Play();
    if (!c_AnimationManager) c_AnimationManager = GetComponent<AnimationManager>();
  } else {
    c_FireParticles->Play();
  }
}

void StatusManager::PlayMoneyParticles() { c_ClothesParticles->Play(); }

void StatusManager::PlayHitParticles() { c_HitParticles->Play(); }

}  // namespace pf
