/*
 * Moves an attractor to the pointer every frame and hands each press to the subclass's OnPress,
 * which plays or stops the particles.
 */
#include "props/pixie_dust.h"

#include "core/fields/type_builder.h"
#include "core/input.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/render/camera.h"

namespace pf {

PF_REGISTER_ABSTRACT_COMPONENT(PixieDust, Component) {
  PF_FIELD(target);
  PF_FIELD(fairyDust);
}

PF_REGISTER_COMPONENT(PixieDustBurst, PixieDust) {}

PF_REGISTER_COMPONENT(PixieDustConstant, PixieDust) {}

void PixieDust::OnStart() {
  Vec3 p = GetTransform().Position();
  targetPos = {p.x, p.y};
}

void PixieDust::Update() {
  // Following comes first, so a press acts with the attractor already at the pressed point.
  FollowPointer();
  if (Input::PointerDown()) OnPress();
}

void PixieDust::FollowPointer() {
  Camera& camera = *Ref<Camera>(Camera::Main());  // no camera stops the frame's follow here
  Vec2 screen = Input::PointerPosition();
  Vec3 world = camera.ScreenToWorldPoint({screen.x, screen.y, 0});
  targetPos = {world.x, world.y};
  target->GetTransform().SetPosition({world.x, world.y, 0});
}

void PixieDustBurst::OnPress() { fairyDust->Play(); }

// The press that starts the stream never stops it in the same frame.
void PixieDustConstant::OnPress() {
  if (!dustActive) {
    fairyDust->Play();
    dustActive = true;
    dustChange = true;
    Log("start");
  }
  // On the first press dustChange is still true, so this is skipped and the flag cleared below;
  // the second press finds it false and stops the stream.
  if (dustActive && !dustChange) {
    fairyDust->Stop();
    dustActive = false;
    Log("stop");
  }
  dustChange = false;
}

}  // namespace pf
