#include "hud/feedback_manager.h"

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/physics/physics3d.h"
#include "core/random.h"
#include "hud/tween_ui.h"
#include "shooter/controller.h"
#include "sound/sound_cues.h"

namespace pf {

PF_REGISTER_COMPONENT(FeedbackManager, Component) {
  PF_FIELD(c_Feedbacks);
  PF_METHOD(TriggerFeedback);
}

PF_REGISTER_COMPONENT(FeedbackTrigger, Component) {}

void FeedbackManager::TriggerFeedback() {
  if (m_FeedbackPlayed) return;
  // Both tasks run their first step now: the cool-down flag is already set
  // when this returns, so a second request in the same frame is ignored.
  StartTask(InitCoolDown());
  StartTask(InitFeedback());
}

Task FeedbackManager::InitCoolDown() {
  m_FeedbackPlayed = true;
  co_await WaitSeconds(c_CoolTimer);
  m_FeedbackPlayed = false;
  co = TaskHandle{};
}

Task FeedbackManager::InitFeedback() {
  if (c_Feedbacks.empty()) {
    // Nothing to show; the cool-down still runs, as for any played request.
    ReportError("FeedbackManager on " + Name() + ": c_Feedbacks is empty, no praise to show");
    co_return;
  }
  const int index = Random::Range(0, static_cast<int>(c_Feedbacks.size()));
  SceneObject& element = c_Feedbacks[static_cast<size_t>(index)]->Owner();
  element.SetActive(true);
  SoundCues::Praise();
  co_await WaitSeconds(c_FeedbackLength);
  element.SetActive(false);
}

void FeedbackTrigger::OnTriggerEnter(Collider& other) {
  SceneObject& entering = other.Owner();
  c_Controller = entering.GetComponent<Controller>();
  if (FeedbackManager* manager = entering.GetComponent<FeedbackManager>()) manager->TriggerFeedback();
}

}  // namespace pf
