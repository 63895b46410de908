/*
 * Both wings use one sine sample per frame, which keeps them mirrored: at a sine of 0.5 their y
 * angles are 10 and -10. Earlier local rotation is overwritten.
 */
#include "props/wing_flap.h"

#include <cmath>

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/time.h"

namespace pf {

PF_REGISTER_COMPONENT(WingFlap, Component) {
  PF_FIELD(leftWing);
  PF_FIELD(rightWing);
}

void WingFlap::Update() { FlapWings(); }

void WingFlap::FlapWings() {
  float s = static_cast<float>(std::sin(Time::GameTime() * speed));
  leftWing->GetTransform().SetLocalEulerAngles({90, leftMaxRot * s, 0});
  rightWing->GetTransform().SetLocalEulerAngles({90, rightMaxRot * s, 0});
}

}  // namespace pf
