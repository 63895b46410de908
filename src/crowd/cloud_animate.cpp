/*
 * RotateCloud starts a coroutine that turns the transform a little each frame, with m_RotationCo
 * as the gate that admits one spin at a time.
 */
#include "crowd/cloud_animate.h"

#include <algorithm>
#include <cmath>

#include "core/fields/type_builder.h"
#include "core/object/transform.h"
#include "core/time.h"
#include "crowd/cloud_emotion.h"

namespace pf {

PF_REGISTER_COMPONENT(CloudAnimate, Component) { PF_METHOD(RotateCloud); }

void CloudAnimate::RotateCloud(Ref<CloudEmotion> _cloudEmotion) {
  if (m_RotationCo) return;
  m_RotationCo = StartTask(Rotate(kSpinDuration, _cloudEmotion));
}

Task CloudAnimate::Rotate(float _duration, Ref<CloudEmotion> _cloudEmotion) {
  _cloudEmotion->SetRainActive(false);
  Transform& t = GetTransform();
  const Vec3 start = t.EulerAngles();
  const float endRotationY = start.y + 360, endRotationZ = start.z + 360;
  float elapsed = 0;
  // A duration of zero or less skips the loop, so the division below never sees zero.
  while (elapsed < _duration) {
    elapsed += Time::DeltaTime();
    // The clamp lands the last spinning frame on a whole turn.
    float f = std::clamp(elapsed / _duration, 0.0f, 1.0f);
    // Wraps the angle below a full turn: from 90 at f = 0.75, 360 becomes 0.
    float y = std::fmod(start.y + (endRotationY - start.y) * f, 360.0f);
    float z = std::fmod(start.z + (endRotationZ - start.z) * f, 360.0f);
    t.SetEulerAngles({t.EulerAngles().x, y, z});
    co_await WaitNextFrame();
  }
  // Puts back the saved angles, x included, free of rounding from the steps.
  t.SetEulerAngles(start);
  _cloudEmotion->SetRainActive(true);
  m_RotationCo = {};
}

}  // namespace pf
