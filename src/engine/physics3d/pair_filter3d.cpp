/*
 * Decides, for two objects whose bounds overlap, whether Bullet makes a pair of them at all. Each
 * object is traced through its user index and pointer to its record, so both must be set before it
 * joins the world. Pairs already made are not asked about again, so a changed layer matrix takes
 * effect on them only once the objects re-enter.
 */
#include "engine/physics3d/pair_filter3d.h"

#include "core/object/scene_object.h"
#include "core/project.h"
#include "engine/physics3d/native3d.h"

namespace pf {
namespace {

struct Side {
  const NativeBody3D* body = nullptr;  // the body it is or rides on
  int layer = 0;
  bool trigger = false;
  bool valid = false;
};

Side SideOf(const btCollisionObject* o) {
  Side s;
  if (!o) return s;
  if (o->getUserIndex() == PairFilter3D::kBodyTag) {
    auto* nb = static_cast<const NativeBody3D*>(o->getUserPointer());
    if (!nb) return s;
    s.body = nb;
    // One layer speaks for the whole compound: the body object's, not those of child objects
    // carrying colliders.
    s.layer = nb->object->Layer();
    s.valid = true;
  } else if (o->getUserIndex() == PairFilter3D::kColliderTag) {
    auto* nc = static_cast<const NativeCollider3D*>(o->getUserPointer());
    if (!nc) return s;
    s.body = nc->body;
    s.layer = nc->object->Layer();
    s.trigger = nc->trigger;
    s.valid = true;
  }
  return s;
}

}  // namespace

PairFilter3D& PairFilter3D::Instance() {
  static PairFilter3D filter;
  return filter;
}

bool PairFilter3D::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) {
  Side sa = SideOf(a);
  Side sb = SideOf(b);
  if (!sa.valid || !sb.valid) return false;
  if (sa.body && sa.body == sb.body) return false;
  if (!Project().LayersCollide(sa.layer, sb.layer)) return false;
  // Decided before the dynamic test, so a kinematic body still meets a static trigger, while two
  // triggers without bodies make no pair.
  if (sa.trigger || sb.trigger) return sa.body || sb.body;
  bool dynamicA = sa.body && !sa.body->kinematic;
  bool dynamicB = sb.body && !sb.body->kinematic;
  return dynamicA || dynamicB;
}

bool PairFilter3D::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  return ShouldPair(static_cast<const btCollisionObject*>(a->m_clientObject),
                    static_cast<const btCollisionObject*>(b->m_clientObject));
}

}  // namespace pf
