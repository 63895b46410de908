/*
 * Logs every collision and raises m_HitCoolDown for a while, with the task handle deciding whether
 * a strike may start the cool-down.
 */
#include "targets/building_obstacle.h"

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/physics/physics3d.h"

namespace pf {

PF_REGISTER_COMPONENT(BuildingObstacle, Component) {}

void BuildingObstacle::OnCollisionEnter(const Collision& collision) {
  SceneObject* other = collision.OtherObject();
  Log("Hit ", other ? other->Name() : std::string());
  if (!co) co = StartTask(InitCoolDown());
}

Task BuildingObstacle::InitCoolDown() {
  m_HitCoolDown = true;
  co_await WaitSeconds(c_CoolTimer);
  m_HitCoolDown = false;
  // Without this the handle would keep later strikes from starting a cool-down.
  co = {};
}

}  // namespace pf
