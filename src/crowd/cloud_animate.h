#pragma once
// Spins the rain cloud a full turn about y and z in 0.7 s with the rain
// stopped, then restores its exact rotation and the rain. Scene content calls
// RotateCloud; a call during a spin is ignored.

#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/task/task.h"

namespace pf {

class CloudEmotion;

class CloudAnimate : public Component {
  PF_COMPONENT(CloudAnimate)
 public:
  static constexpr float kSpinDuration = 0.7f;
  TaskHandle m_RotationCo;  // the spin task while it runs

  void OnStart() override {}
  void Update() override {}

  void RotateCloud(Ref<CloudEmotion> _cloudEmotion);

 private:
  Task Rotate(float _duration, Ref<CloudEmotion> _cloudEmotion);
};

}  // namespace pf
