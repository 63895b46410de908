#include "crowd/emotion_canvas.h"

#include "core/fields/type_builder.h"
#include "core/math/quat.h"
#include "core/object/scene_object.h"
#include "core/object/transform.h"
#include "services/lookup.h"

namespace pf {

PF_REGISTER_COMPONENT(EmotionCanvas, Component) {}

void EmotionCanvas::OnStart() { cam = &RequireWithTag("MainCamera"); }

void EmotionCanvas::Update() {
  // Without a camera the start has reported it once; the canvas stays as it is.
  SceneObject* camera = cam.Get();
  if (!camera) return;
  Vec3 toCamera = camera->GetTransform().Position() - GetTransform().Position();
  if (toCamera.SqrLength() < 1e-10f) return;  // at the camera: no direction to face
  GetTransform().SetRotation(Quat::LookRotation(toCamera, Vec3::Up()));
}

}  // namespace pf
