#pragma once
// Turns the bubble's world-space canvas toward the camera every frame: its
// forward axis points from the canvas to the camera, world up as up. (The UI
// pass draws a canvas seen from its front mirrored, so it reads correctly.)

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class SceneObject;

class EmotionCanvas : public Component {
  PF_COMPONENT(EmotionCanvas)
 public:
  Ref<SceneObject> cam;  // tagged "MainCamera", found at start

  void OnStart() override;
  void Update() override;
};

}  // namespace pf
