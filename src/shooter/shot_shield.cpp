/*
 * Tests a screen point against the world's ShotShield components, stopping at the first active one
 * that contains it.
 */
#include "shooter/shot_shield.h"

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "core/ui/ui.h"

namespace pf {

PF_REGISTER_COMPONENT(ShotShield, Component) {}

bool ShotShield::AnyAt(const World& world, Vec2 screen) {
  for (Component* c : world.ComponentsOfType(ShotShield::StaticType())) {
    if (!c || !c->IsActiveAndEnabled()) continue;
    const RectTransform* rect = c->Owner().GetComponent<RectTransform>();
    // A shield without a RectTransform covers nothing.
    if (rect && rect->ContainsScreenPoint(screen)) return true;
  }
  return false;
}

}  // namespace pf
