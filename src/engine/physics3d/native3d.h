#pragma once
// The engine-side records behind Rigidbody, Collider and ConfigurableJoint.
//
// Invariants:
//  - a body's solid colliders are children of its compound shape, placed
//    relative to the body's centre of mass; the btRigidBody's transform is
//    the object's pose moved to that centre;
//  - a collider without a body, and every trigger, is a collision object of
//    its own that follows its transform (triggers on a body follow the
//    body's object, one step behind at most); a trigger on a body still
//    names that body in `body`, so that its reports also reach the body's
//    object and it never meets its own body;
//  - writtenVersion is the transform version the engine itself produced;
//  - a rider's seenChain holds the local poses from its object up to (not
//    including) its body's object, as last used for inBody: a transform
//    version that moved while these stayed means the body moved, not the
//    collider within it;
//  - a body's listIndex is its slot in the system's bodies while it is in
//    the world (inWorld), -1 otherwise; a collider in the world that names a
//    body is listed in that body's riders, and only then;
//  - a body entering the world is placed and built first and joins Bullet's
//    world once, at the next step or query (inWorld && !inBullet: listed as
//    pending); so a scene's bodies each enter Bullet's broad-phase once,
//    where they stand, however many colliders they get.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/quat.h"
#include "core/math/vector.h"
#include "engine/physics/slot_list.h"

namespace pf {

class Rigidbody;
class Collider;
class ConfigurableJoint;
class SceneObject;
class Transform;
struct NativeBody3D;

// One step of the parent chain between a collider's object and its body's.
struct ChainLink3D {
  const Transform* transform = nullptr;
  const Transform* parent = nullptr;
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
  bool operator==(const ChainLink3D&) const = default;
};

struct NativeCollider3D {
  Collider* component = nullptr;
  SceneObject* object = nullptr;
  uint64_t serial = 0;
  bool inWorld = false;
  bool trigger = false;
  std::unique_ptr<btCollisionShape> shape;
  NativeBody3D* body = nullptr;                     // the body it rides on, or null
  std::unique_ptr<btCollisionObject> own;           // static collider or trigger
  btTransform local = btTransform::getIdentity();   // shape pose in its object's frame (scaled centre)
  btTransform inBody = btTransform::getIdentity();  // shape pose in the body object's frame
  uint32_t seenVersion = 0;
  Vec3 seenScale{1, 1, 1};
  std::vector<ChainLink3D> seenChain;  // see the invariants above
  int layer = 0;
  int ownIndex = -1;   // slot in the system's own collision objects
  int allIndex = -1;   // slot in the system's list of every collider it owns
  int riderSlot = -1;  // slot in its body's riders
  uint32_t queryStamp = 0;
};

struct NativeBody3D {
  Rigidbody* component = nullptr;
  SceneObject* object = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<NativeCollider3D*> colliders;  // solid colliders riding on this body, by serial
  SlotList<NativeCollider3D, &NativeCollider3D::riderSlot> riders;  // every collider naming this body
  btVector3 centerOfMass{0, 0, 0};                                  // in the object's frame
  bool inWorld = false;    // simulated: listed among the system's bodies
  bool inBullet = false;   // added to Bullet's world (see the invariants)
  bool shapeDirty = true;  // compound, mass or centre need rebuilding
  int pendingSlot = -1;    // slot in the bodies waiting to join Bullet's world
  int listIndex = -1;      // slot in the system's bodies in the world
  int allIndex = -1;       // slot in the system's list of every body it owns
  int layer = 0;
  uint32_t writtenVersion = 0;
  btTransform writtenPose = btTransform::getIdentity();  // the pose last written back
  bool hasMove = false;
  Vec3 movePosition{};
  bool hasRotate = false;
  Quat moveRotation{};
  btVector3 stepStartVelocity{0, 0, 0};  // for the reports of this step
  bool kinematic = false;                // as last given to Bullet
  bool movedThisStep = false;            // a move was applied: write the pose back
  float thinness = 0;                    // half the smallest extent of its solid colliders
  int shapeRebuilds = 0;                 // times the compound was rebuilt (diagnostics)
};

// A joint: the drive acts every step; the anchor (a six-degree constraint:
// position locked to the connected body, angles limited as the component
// says) is made again from the same frames whenever a body it holds comes
// back into the world, so the rest pose never drifts.
struct NativeJoint3D {
  ConfigurableJoint* component = nullptr;
  NativeBody3D* body = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> anchor;  // null while a body is out of the world
  // The joint frame at rest in the connected body's object frame (in the
  // world for a joint without one), and in the body's object frame; turned
  // into centre-of-mass frames whenever they are handed to Bullet, so a
  // rebuilt body keeps its pivot.
  btTransform frameInConnected = btTransform::getIdentity();
  btTransform frameInBody = btTransform::getIdentity();
  Quat frame{};          // the joint frame in the body's object space
  Quat startRelative{};  // body rotation relative to the connected body at enable
  bool toWorld = false;  // enabled without a connected body: limits act against the world
  bool wantsAnchor = false;
  int listIndex = -1;  // slot in the system's enabled joints
};

// The collider behind a collision object's shape, or behind child
// `childIndex` of a body's compound (null when there is none such).
inline NativeCollider3D* ColliderAt(const btCollisionObject* obj, int childIndex) {
  const btCollisionShape* shape = obj->getCollisionShape();
  if (shape->isCompound()) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    shape = compound->getChildShape(childIndex);
  }
  return static_cast<NativeCollider3D*>(shape->getUserPointer());
}

}  // namespace pf
