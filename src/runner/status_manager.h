#pragma once
// The outfit beside the dress-up bar: four sets of clothes, one per stage,
// switched on and off as the bar's fill crosses the stage thresholds, with
// the clothes particles when the stage goes up and the fire particles when it
// goes down.

#include <vector>

#include "core/object/component.h"
#include "core/object/handle.h"
#include "runner/status.h"

namespace pf {

class AnimationManager;
class FillBar;
class ParticleSystem;
class SceneObject;

class StatusManager : public Component {
  PF_COMPONENT(StatusManager)
 public:
  Ref<ParticleSystem> c_ClothesParticles;         // played when the stage goes up (and by PlayMoneyParticles)
  Ref<ParticleSystem> c_HitParticles;             // played by PlayHitParticles
  Ref<ParticleSystem> c_FireParticles;            // played when the stage goes down
  std::vector<Ref<SceneObject>> c_ClothesLevel1;  // the clothes worn at stage 1 (any number)
  std::vector<Ref<SceneObject>> c_ClothesLevel2;  // the clothes worn at stage 2
  std::vector<Ref<SceneObject>> c_ClothesLevel3;  // the clothes worn at stage 3
  std::vector<Ref<SceneObject>> c_ClothesLevel4;  // the clothes worn at stage 4

  Status m_CurrentStatus = Status::Level1;
  // Fills at which the stages begin.
  float c_FillLevel2 = 0.2f;  // bar fill (0 to 1) where stage 2 begins
  float c_FillLevel3 = 0.5f;  // bar fill (0 to 1) where stage 3 begins
  float c_FillLevel4 = 0.8f;  // bar fill (0 to 1) where stage 4 begins

  Ref<FillBar> c_FillBar;                    // on this object, taken at start
  Ref<AnimationManager> c_AnimationManager;  // on this object, taken at start; never triggered

  void OnStart() override;

  void SetupClothes();
  void TurnOffLabels();
  void TurnOffAllClothes();
  void UpdateClothes();
  void ManageParticles(bool statusUp);
  void PlayMoneyParticles();
  void PlayHitParticles();

  // The stage a fill belongs to, with this manager's thresholds.
  Status StatusForFill(float fill) const;

 private:
  void SetStatus(Status status, bool flag);
};

}  // namespace pf
