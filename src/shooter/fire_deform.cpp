/*
 * Slides the driver between two markers in a task, one step per frame, and places it at rest both
 * at start and when a slide ends.
 */
#include "shooter/fire_deform.h"

#include <algorithm>

#include "core/fields/type_builder.h"

namespace pf {

PF_REGISTER_COMPONENT(FireDeform, Component) {
  PF_FIELD(c_StartFire);
  PF_FIELD(c_EndFire);
  PF_FIELD(c_Deformer);
}

void FireDeform::OnStart() { ResetDriver(); }

void FireDeform::FireTransform() { StartTask(Kick()); }

void FireDeform::ResetDriver() {
  c_Deformer->GetTransform().SetPosition(c_EndFire->GetTransform().Position());
}

Task FireDeform::Kick() {
  c_Deformer->GetTransform().SetPosition(c_StartFire->GetTransform().Position());
  elapsedFrames = 0;
  while (elapsedFrames < interpolationFramesCount) {
    float t = std::clamp(static_cast<float>(elapsedFrames) / interpolationFramesCount, 0.0f, 1.0f);
    Vec3 from = c_StartFire->GetTransform().LocalPosition();
    Vec3 to = c_EndFire->GetTransform().LocalPosition();
    // The markers are read again each frame, so the slide follows them if they move. t runs 0,
    // 0.05 up to 0.95 and never reaches 1; ResetDriver covers the last step.
    c_Deformer->GetTransform().SetLocalPosition(LerpUnclamped(from, to, t));
    ++elapsedFrames;
    co_await WaitEndOfFrame();
  }
  ResetDriver();
}

}  // namespace pf
