/*
 * Moves a hand each frame by the configured type: a looping path around its start position, a
 * back-and-forth slide in local space, or no motion for tap.
 */
#include "shooter/tutorial.h"

#include <cmath>
#include <utility>

#include "core/class_state.h"
#include "core/fields/type_builder.h"
#include "core/math/mathf.h"
#include "core/object/scene_object.h"
#include "core/time.h"
#include "core/ui/ui.h"

namespace pf {

// Static, so all Tutorial components share and advance one slide phase.
float Tutorial::t = 0;
void Tutorial::ResetClassState() { t = 0; }
PF_REGISTER_CLASS_STATE(Tutorial)

PF_REGISTER_COMPONENT(Tutorial, Component) {
  PF_ENUM(c_TutorialType, "joystick", "slide", "tap");
  PF_FIELD(c_Hand);
  PF_FIELD(speed);
  PF_FIELD(xScale);
  PF_FIELD(yScale);
  PF_PROPERTY(TutorialActive, SetTutorialActive);
}

void Tutorial::OnStart() { startPos = c_Hand->Owner().GetTransform().Position(); }

void Tutorial::Update() {
  switch (c_TutorialType) {
    case TutorialType::joystick:
      Joystick();
      break;
    case TutorialType::slide:
      Slide();
      break;
    case TutorialType::tap:
      break;
  }
}

void Tutorial::Joystick() {
  const float time = static_cast<float>(Time::TimeSinceLevelLoad());
  // x swings at half the rate of y, which traces a figure eight. Adding the swing to the fixed
  // startPos keeps the hand from drifting.
  const Vec3 swing{std::sin(time * 0.5f * speed) * xScale, -std::sin(time * speed) * yScale, 0};
  c_Hand->Owner().GetTransform().SetPosition(startPos + swing);
}

void Tutorial::Slide() {
  c_Hand->Owner().GetTransform().SetLocalPosition({Lerp(minimum, maximum, t), yValue, 0});
  t += speed * Time::DeltaTime();
  // Swapping the ends while t restarts at 0 reverses the slide from where it arrived. At speed 2 a
  // sweep takes about half a second.
  if (t > 1) {
    std::swap(minimum, maximum);
    t = 0;
  }
}

}  // namespace pf
