#pragma once
// The finish line: a 3D trigger area. Whatever enters it plays the confetti,
// ends the level as a win, starts the runner's dance and glides the entering
// body toward the finish spot over 35 physics steps (once in the line's life).

#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/task/task.h"

namespace pf {

class ParticleSystem;
class SceneObject;
class UIManager;

class FinishLevel : public Component {
  PF_COMPONENT(FinishLevel)
 public:
  Ref<ParticleSystem> c_Confetti;     // played when the runner reaches the line
  Ref<SceneObject> c_PlayerPosition;  // the finish spot the runner glides to
  Ref<UIManager> c_UIManager;         // found at start

  static constexpr int interpolationFramesCount = 35;
  int elapsedFrames = 0;  // glide steps done; never reset

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Task LerpToFinish(Ref<SceneObject> player);
};

}  // namespace pf
