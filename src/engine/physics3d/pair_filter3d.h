#pragma once
// Which collision objects of the 3D world may touch: the project's layer
// collision matrix, never a body with its own colliders, and at least one
// side that moves (solid pairs need a dynamic body; trigger pairs need a
// body on either side, kinematic ones included).

#include <btBulletDynamicsCommon.h>

namespace pf {

class PairFilter3D final : public btOverlapFilterCallback {
 public:
  // btCollisionObject::getUserIndex tells what the user pointer is.
  static constexpr int kBodyTag = 1;      // NativeBody3D
  static constexpr int kColliderTag = 2;  // NativeCollider3D (static collider or trigger)

  static PairFilter3D& Instance();
  static bool ShouldPair(const btCollisionObject* a, const btCollisionObject* b);
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

}  // namespace pf
