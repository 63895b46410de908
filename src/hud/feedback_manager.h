#pragma once
// Praise pop-ups. TriggerFeedback() shows one element picked at random from
// c_Feedbacks (each carries a TweenUI, so activating it plays its entry) for
// one scaled second, then ignores further requests until a three-second
// cool-down has passed. The element vanishes at once when its second is up.
//
// The manager's own object must stay active through the cool-down: its tasks
// stop when it leaves the hierarchy, and a praise whose hide step was
// stopped would stay on screen. Put it on an object that is never pooled or
// deactivated (the game root).

#include <vector>

#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/task/task.h"

namespace pf {

class Controller;
class TweenUI;

class FeedbackManager : public Component {
  PF_COMPONENT(FeedbackManager)
 public:
  // Configurable: the praise elements; must hold at least one.
  std::vector<Ref<TweenUI>> c_Feedbacks;

  static constexpr float c_FeedbackLength = 1;  // scaled seconds an element shows
  static constexpr float c_CoolTimer = 3;       // scaled seconds of quiet after each

  bool m_FeedbackPlayed = false;  // the cool-down runs; requests are ignored
  TaskHandle co;                  // emptied when a cool-down ends

  void TriggerFeedback();

  Task InitCoolDown();
  Task InitFeedback();
};

// A 3D trigger area: a body entering it asks the FeedbackManager on its own
// object, if it has one, to play.
class FeedbackTrigger : public Component {
  PF_COMPONENT(FeedbackTrigger)
 public:
  Ref<Controller> c_Controller;  // the shooter on the last body that entered, or empty

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace pf
