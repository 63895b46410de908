/*
 * Reads the input once per frame for two developer aids and registers the components with the
 * field system. One aid reloads the active scene on a key press; the other turns the pointer
 * position into a point on the board plane, casts a 2D ray down from there and passes the name it
 * hits to the log and an optional text. Neither keeps state of its own between frames.
 */
#include "tools/debug_controls.h"

#include <cmath>

#include "core/fields/type_builder.h"
#include "core/input.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/physics/physics2d.h"
#include "core/render/camera.h"
#include "core/scene.h"
#include "core/ui/ui.h"

namespace pf {

PF_REGISTER_COMPONENT(ResetGame, Component) { PF_METHOD(ResetScene); }
PF_REGISTER_COMPONENT(DebugButton, Component) { PF_FIELD(c_ProbeText); }
PF_REGISTER_COMPONENT(TestCompression, Component) {}

void GameData::DescribeFields(StructBuilder<GameData>& b) {
  PF_STRUCT_FIELD(CopyFrom);
  PF_STRUCT_FIELD(CopyTo);
}

void ResetGame::Update() { ResetScene(); }

void ResetGame::ResetScene() {
  if (!Input::KeyDown(Key::R)) return;
  const Scene& active = SceneManager::GetActiveScene();
  if (active.buildIndex >= 0)
    SceneManager::LoadScene(active.buildIndex);
  else
    SceneManager::LoadScene(active.name);  // not in the build list: it has no index
}

void DebugButton::Update() {
  const RaycastHit2D hit = Physics2D::Raycast(ProbeOrigin(Input::PointerPosition()), Vec2{0, -1});
  if (hit) Log(hit.collider->Owner().Name());
  if (Text* text = c_ProbeText.Get()) {
    const std::string shown = "Probe: " + (hit ? hit.collider->Owner().Name() : std::string("nothing"));
    // Assigned only on a change, so a pointer resting over one body leaves the text alone.
    if (text->text != shown) text->text = shown;
  }
}

Vec2 DebugButton::ProbeOrigin(Vec2 screen) {
  const Camera* camera = Camera::Main();
  if (!camera) return screen;
  const Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
  // The board lies in the plane z = 0; a ray along it (or away from it)
  // keeps the point where it starts.
  float along = 0;
  // Solves origin.z + along * direction.z = 0: from z = -10 with direction.z = 0.5, along is 20.
  // The threshold keeps a nearly parallel ray from dividing by almost zero.
  if (std::fabs(ray.direction.z) > 1e-6f) along = -ray.origin.z / ray.direction.z;
  if (along < 0) along = 0;
  const Vec3 p = ray.GetPoint(along);
  return {p.x, p.y};
}

}  // namespace pf
