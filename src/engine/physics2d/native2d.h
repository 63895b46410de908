#pragma once
// The engine-side records behind Rigidbody2D and Collider2D. The components
// hold a pointer to these; the 2D system owns them.
//
// Invariants:
//  - a NativeBody2D lives from its component's first enable to its
//    OnDestroy; across deactivations its b2Body is only disabled, so the
//    body keeps its velocity (pooled pearls come back as they left);
//  - a NativeShape2D's fixtures exist exactly while the collider is in the
//    world (enabled and active); they sit on the attached body's b2Body or,
//    for a collider without a body, on a static b2Body of its own that
//    follows the collider's transform;
//  - writtenVersion is the transform version the engine itself produced; any
//    other version means user code or a parent moved the object;
//  - a body's listIndex is its slot in the system's simulated bodies while
//    it is in the world (inWorld), -1 otherwise; a shape in the world sits
//    on exactly one host: its body (listed in the body's `shapes`) or its
//    static holder (listed among the system's static shapes);
//  - a resting body (`resting`) is in the world, listed among the system's
//    resting bodies (restIndex >= 0), and its b2Body is static; its
//    component's own body type is untouched and comes back when it wakes;
//    its solid fixtures sit in the sweep index's resting tree (restProxies,
//    one entry per fixture child), and in nothing else of that index.

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "core/math/quat.h"
#include "core/math/vector.h"
#include "engine/physics/slot_list.h"

namespace pf {

class Rigidbody2D;
class Collider2D;
class SceneObject;
struct NativeBody2D;

struct NativeShape2D {
  Collider2D* component = nullptr;
  SceneObject* object = nullptr;
  uint64_t serial = 0;  // creation serial of the component: the deterministic order
  bool inWorld = false;
  std::vector<b2Fixture*> fixtures;
  NativeBody2D* body = nullptr;  // attached body, or null
  b2Body* ownBody = nullptr;     // static holder when there is no body
  int allIndex = -1;             // slot in the system's list of every shape it owns
  int staticIndex = -1;          // slot in the list of static shapes (follow their transform)
  int childIndex = -1;           // slot in the list of shapes offset from their body's object
  int bodySlot = -1;             // slot in its body's list of shapes

  // Static shapes: the transform state the holder was placed from.
  uint32_t seenVersion = 0;
  Vec2 seenScale{1, 1};
  // A holder moved on consecutive syncs becomes a kinematic body that the
  // step moves (instead of being re-placed by hand every step): the sync
  // serial of its last move, the run of consecutive moves, and whether a
  // velocity was set for the coming step.
  uint64_t lastMovedSync = 0;
  int consecutiveMoves = 0;
  bool driven = false;
  // Shapes on a child of their body: their pose relative to the body's object.
  b2Transform relPose;

  // Trigger pairs in which this shape is the non-trigger side (or the later
  // of two triggers): indices into the system's pair table.
  std::vector<int> pairs;

  uint32_t queryStamp = 0;  // de-duplicates multi-fixture colliders in queries
};

struct NativeBody2D {
  Rigidbody2D* component = nullptr;
  SceneObject* object = nullptr;
  b2Body* body = nullptr;
  bool inWorld = false;
  int listIndex = -1;  // slot in the system's list of simulated bodies
  int allIndex = -1;   // slot in the system's list of every body it owns
  SlotList<NativeShape2D, &NativeShape2D::bodySlot> shapes;  // colliders attached
  bool bullet = false;
  // Out of the simulation: a static obstacle where it came to rest.
  bool resting = false;
  int restIndex = -1;            // slot in the system's list of resting bodies
  std::vector<int> restProxies;  // its entries in the sweep index's resting tree

  // Transform bookkeeping.
  uint32_t writtenVersion = 0;
  float z = 0;  // world z, kept as placed
  Quat tilt{};  // rotation about x and y, kept as placed
  bool tilted = false;
  b2Vec2 writtenPos{0, 0};
  float writtenAngle = 0;

  // Step poses, for drawing between steps and for the bullet sweep.
  b2Vec2 prevPos{0, 0};
  float prevAngle = 0;
  b2Vec2 prevCenter{0, 0};

  // Settings last given to Box2D, so that field edits are noticed.
  int appliedType = -1;
  float appliedMass = -1;
  float appliedGravityScale = 1;
  float appliedLinearDrag = 0;
  float appliedAngularDrag = 0;
  bool appliedFixedRotation = false;

  // Smallest extent of the body's solid fixtures, for the bullet sweep.
  float sweepRadius = 0;
};

// The shape behind a Box2D fixture (null for fixtures the engine did not make).
inline NativeShape2D* ShapeOf(b2Fixture* f) {
  return reinterpret_cast<NativeShape2D*>(f->GetUserData().pointer);
}

}  // namespace pf
