/*
 * Reacts to a collider entering the finish area: effects and the win call come first, then a task
 * triggers the dance and moves the entering body along a straight line, one stretch per physics
 * step. Once elapsedFrames has reached its limit, a later entry repeats everything but the glide.
 */
#include "runner/finish_level.h"

#include <algorithm>

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/physics/physics3d.h"
#include "core/render/particles.h"
#include "crowd/animation_manager.h"
#include "flow/ui_manager.h"
#include "services/lookup.h"
#include "sound/sound_cues.h"

namespace pf {

PF_REGISTER_COMPONENT(FinishLevel, Component) {
  PF_FIELD(c_Confetti);
  PF_FIELD(c_PlayerPosition);
}

void FinishLevel::OnStart() { c_UIManager = &RequireComponentWithTag<UIManager>("Canvas"); }

void FinishLevel::OnTriggerEnter(Collider& other) {
  c_Confetti->Play();
  SoundCues::Finish();
  c_UIManager->EndLevel(true);
  // The entering body's object: the body may sit above the collider that
  // entered.
  Rigidbody* body = other.AttachedBody();
  StartTask(LerpToFinish(body ? &body->Owner() : &other.Owner()));
}

Task FinishLevel::LerpToFinish(Ref<SceneObject> player) {
  const Vec3 start = player->GetTransform().Position();
  const Vec3 end = c_PlayerPosition->GetTransform().Position();
  // A missing Player object or AnimationManager raises MissingReference here, before the first
  // glide step.
  Require(RequireWithTag("Player").GetComponent<AnimationManager>()).TriggerAnim("Dance");
  while (elapsedFrames < interpolationFramesCount) {
    // The cast avoids integer division, which would give 0 throughout. At elapsedFrames 7, t is 7
    // / 35 = 0.2, a fifth of the way.
    const float t = std::clamp(static_cast<float>(elapsedFrames) / interpolationFramesCount, 0.0f, 1.0f);
    player->GetTransform().SetPosition(start + (end - start) * t);
    ++elapsedFrames;
    co_await WaitPhysicsStep();
  }
}

}  // namespace pf
