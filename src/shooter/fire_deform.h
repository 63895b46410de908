#pragma once
// The straw's launch kick: a driver object, whose position shapes the straw,
// jumps to the launch marker and slides back to the rest marker over twenty
// frames. The driver and both markers share one parent: the slide works on
// local positions, the jump and the reset on world positions.

#include "core/object/component.h"

namespace pf {

class FireDeform : public Component {
  PF_COMPONENT(FireDeform)
 public:
  // Configurable.
  Ref<SceneObject> c_StartFire;  // launch position of the driver
  Ref<SceneObject> c_EndFire;    // rest position of the driver
  Ref<SceneObject> c_Deformer;   // the driver

  static constexpr int interpolationFramesCount = 20;

  // Run-time. Shared by overlapping kicks: a later kick restarts the count.
  int elapsedFrames = 0;

  void OnStart() override;
  // Starts a new kick without looking for one already running.
  void FireTransform();

 private:
  Task Kick();
  void ResetDriver();
};

}  // namespace pf
