#pragma once
// The level camera's rig: places the camera when it starts, narrows its field
// of view to 60 degrees on request (ZoomCam), and glides it toward a framing
// object at the end of a level (InitEndOfLevelCam).
//
// Motion, every frame (Update):
//   glide   once InitEndOfLevelCam ran: the fraction f = elapsed × speed ÷
//           journeyLength of the remaining way toward the end marker (position
//           lerp, rotation nlerp, f clamped to 0..1); a journey of length 0
//           has arrived at once.
//   follow  otherwise, when c_ControllerTransform is set: toward (target x +
//           offset x, c_StartY, target z + offset z) at c_SmoothSpeed per
//           second. The height and offset are measured when the rig starts,
//           so the camera keeps the framing the scene gave it.
// The camera the zoom narrows is `cam`; left empty it is the camera on the
// rig's own object (a rig without one is reported when created).

#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/task/task.h"

namespace pf {

class Camera;
class SceneObject;

class MoveCamera : public Component {
  PF_COMPONENT(MoveCamera)
 public:
  // Configurable.
  Vec3 c_Position{};                       // world position given at start
  Ref<Camera> cam;                         // zoomed camera; empty: the own one
  Ref<SceneObject> c_ControllerTransform;  // follow target; empty: no follow

  // End-of-level glide, set by InitEndOfLevelCam.
  bool moveToEndOfLevel = false;
  Ref<SceneObject> startMarker;
  Ref<SceneObject> endMarker;
  float startTime = 0;
  float journeyLength = 0;

  static constexpr float speed = 1;          // glide, world units per second
  static constexpr float c_SmoothSpeed = 5;  // follow rate per second
  static constexpr float c_ZoomFieldOfView = 60;
  static constexpr float c_ZoomRate = 3;  // degrees per second

  // Follow framing, measured at start when a follow target is set.
  float c_StartY = 0;
  Vec3 offset{};

  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void PlayerJump(bool isGrounded);
  void ZoomCam();
  void InitEndOfLevelCam(SceneObject* endOfLevel);
  // Measures the follow offset (camera minus target) and logs it.
  void MeasureOffset();

 private:
  Task Zoom();
  void Glide();
  void Follow();
};

// Sizes an orthographic camera on its object so that `sceneWidth` world units
// fill the screen's width, every frame (a rotation takes effect at once).
class MatchWidth : public Component {
  PF_COMPONENT(MatchWidth)
 public:
  float sceneWidth = 10;  // world units across the screen's width
  Ref<Camera> _camera;    // found at start

  void OnStart() override;
  void Update() override;

  // Half the visible height that shows `width` across a screen of w × h pixels.
  static float OrthographicSizeFor(float width, int screenWidth, int screenHeight);
};

}  // namespace pf
