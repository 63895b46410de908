/*
 * Moves the level camera by one of two paths chosen each frame in Update, and sizes orthographic
 * cameras to the screen width. OnStart places the rig and then measures the follow framing;
 * InitEndOfLevelCam records the markers, start time and distance that Glide reads, and while its
 * flag is set Follow does not run. Zoom is a separate task that touches only the field of view.
 */
#include "camera/move_camera.h"

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/math/mathf.h"
#include "core/math/quat.h"
#include "core/object/scene_object.h"
#include "core/render/camera.h"
#include "core/time.h"
#include "runner/player_state.h"

namespace pf {

PF_REGISTER_COMPONENT(MoveCamera, Component) {
  PF_FIELD(c_Position);
  PF_FIELD(cam);
  PF_FIELD(c_ControllerTransform);
  PF_METHOD(ZoomCam);
  PF_METHOD(InitEndOfLevelCam);
}

PF_REGISTER_COMPONENT(MatchWidth, Component) { PF_FIELD(sceneWidth); }

void MoveCamera::OnCreate() {
  if (!cam.IsSet()) cam = GetComponent<Camera>();
  if (!cam)
    ReportError("MoveCamera on " + Name() +
                ": no camera set and none on its own object; ZoomCam has nothing to zoom");
}

void MoveCamera::OnStart() {
  // Placed first: c_StartY and the offset below are taken from this position.
  GetTransform().SetPosition(c_Position);
  if (c_ControllerTransform) {
    c_StartY = GetTransform().Position().y;
    MeasureOffset();
  }
}

void MoveCamera::OnEnable() { PlayerState::OnJump.Subscribe<&MoveCamera::PlayerJump>(this); }
void MoveCamera::OnDisable() { PlayerState::OnJump.Unsubscribe<&MoveCamera::PlayerJump>(this); }

void MoveCamera::PlayerJump(bool) {}

void MoveCamera::ZoomCam() { StartTask(Zoom()); }

Task MoveCamera::Zoom() {
  // From 75 degrees this takes about 5 seconds; a camera already at 60 or below skips the loop and
  // is set to 60 at once.
  while (cam->fieldOfView > c_ZoomFieldOfView) {
    cam->fieldOfView -= c_ZoomRate * Time::DeltaTime();
    co_await WaitEndOfFrame();
  }
  cam->fieldOfView = c_ZoomFieldOfView;
}

void MoveCamera::InitEndOfLevelCam(SceneObject* endOfLevel) {
  if (!endOfLevel) ThrowMissingReference("SceneObject");
  startTime = static_cast<float>(Time::GameTime());
  // Detached so that a moving parent cannot carry the camera during the glide.
  GetTransform().SetParent(nullptr, /*worldPositionStays=*/true);
  moveToEndOfLevel = true;
  // The start marker is the rig itself, so Glide lerps from the camera's current place: with
  // journeyLength 10, f is 0.5 after 5 seconds and covers half of what is then left.
  startMarker = &Owner();
  endMarker = endOfLevel;
  journeyLength = Distance(GetTransform().Position(), endOfLevel->GetTransform().Position());
}

void MoveCamera::MeasureOffset() {
  offset = GetTransform().Position() - c_ControllerTransform->GetTransform().Position();
  Log("camera offset ", offset);
}

void MoveCamera::Update() {
  if (moveToEndOfLevel)
    Glide();
  else if (c_ControllerTransform.IsSet())
    Follow();
}

void MoveCamera::Glide() {
  // A journey of length 0 starts where it ends: arrived, not 0 / 0.
  const float f =
      journeyLength > 0 ? (static_cast<float>(Time::GameTime()) - startTime) * speed / journeyLength : 1.0f;
  const Transform& from = startMarker->GetTransform();
  const Transform& to = endMarker->GetTransform();
  GetTransform().SetPositionAndRotation(Lerp(from.Position(), to.Position(), f),
                                        Nlerp(from.Rotation(), to.Rotation(), f));
}

void MoveCamera::Follow() {
  const Vec3 target = c_ControllerTransform->GetTransform().Position();
  // offset.y is not used: the height stays at c_StartY, so a jumping target does not bob the
  // camera.
  const Vec3 goal{target.x + offset.x, c_StartY, target.z + offset.z};
  GetTransform().SetPosition(Lerp(GetTransform().Position(), goal, c_SmoothSpeed * Time::DeltaTime()));
}

void MatchWidth::OnStart() { _camera = GetComponent<Camera>(); }

void MatchWidth::Update() {
  // The platform never reports a zero-width screen for a running game; a
  // frame without one keeps the last size rather than writing infinity.
  if (Screen::Width() <= 0) return;
  _camera->orthographicSize = OrthographicSizeFor(sceneWidth, Screen::Width(), Screen::Height());
}

float MatchWidth::OrthographicSizeFor(float width, int screenWidth, int screenHeight) {
  // Width 10 on 1080 × 1920 pixels gives 10 / 1080 × 0.5 × 1920, about 8.89.
  return width / static_cast<float>(screenWidth) * 0.5f * static_cast<float>(screenHeight);
}

}  // namespace pf
