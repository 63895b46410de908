#pragma once
// Pixie dust that follows the finger: every frame the attractor object
// (`target`) is moved to the point under the pointer, pressed or not, and the
// dust particles (whose system names `target` as its attractor) stream
// toward it. `PixieDustBurst` puffs once per press; `PixieDustConstant`
// starts a steady stream on one press and stops it on the next.
//
// The pointer is converted at depth 0 through the main camera, which gives
// distinct points only when that camera is orthographic.

#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/render/particles.h"

namespace pf {

class PixieDust : public Component {
  PF_COMPONENT(PixieDust)
 public:
  // Configurable; all three (and a main camera) are needed.
  Ref<SceneObject> target;        // the attractor that is moved
  Ref<ParticleSystem> fairyDust;  // the dust; its attractor is `target`
  // Run-time.
  Vec2 targetPos{};  // the last attractor position

  void OnStart() override;
  void Update() override;

 protected:
  virtual void OnPress() = 0;

 private:
  void FollowPointer();
};

class PixieDustBurst : public PixieDust {
  PF_COMPONENT(PixieDustBurst)
 protected:
  void OnPress() override;
};

class PixieDustConstant : public PixieDust {
  PF_COMPONENT(PixieDustConstant)
 public:
  bool dustActive = false;  // the stream is running
  bool dustChange = false;  // the stream was started in this frame

 protected:
  void OnPress() override;
};

}  // namespace pf
