#include "hud/collectable.h"

#include "core/channel_registry.h"
#include "core/class_state.h"
#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "core/render/particles.h"
#include "services/lookup.h"
#include "services/object_pool.h"
#include "services/utility.h"
#include "sound/sound_cues.h"

namespace pf {

Event<Vec3> Collectable::OnGrow;
PF_REGISTER_CHANNEL(Collectable, OnGrow)
void Collectable::ResetClassState() { OnGrow.Clear(); }
PF_REGISTER_CLASS_STATE(Collectable)

PF_REGISTER_COMPONENT(Collectable, Component) {}

void Collectable::OnStart() {
  m_IsCollected = false;
  c_Utility = &RequireComponentWithTag<Utility>("Canvas");
}

void Collectable::OnTriggerEnter(Collider&) {
  // Several colliders may enter in one step: the first one collects.
  if (m_IsCollected) return;
  m_IsCollected = true;

  const Vec3 at = GetTransform().Position();
  if (OnGrow.HasSubscribers()) OnGrow.Raise(at);
  SoundCues::Pickup();

  // A pool that hands out no burst costs the burst only: the pickup still
  // disappears and buzzes, so it can never be collected twice.
  SceneObject* burst = ObjectPool::Instance ? ObjectPool::Instance->SpawnFromPool("Collect", at) : nullptr;
  if (!burst) {
    ReportError("Collectable on " + Name() +
                ": no \"Collect\" effect from the pool; the pickup is collected without it");
  } else if (auto* particles = burst->GetComponent<ParticleSystem>()) {
    // The pool has usually started it already; a second Play would burst twice.
    if (!particles->IsPlaying()) particles->Play();
  }

  Owner().SetActive(false);
  c_Utility->InitVibrate();
}

}  // namespace pf
