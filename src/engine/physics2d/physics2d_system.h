#pragma once
// The 2D physics system: one Box2D world for one game world.
//
// Per physics step the frame loop calls, in order:
//   SyncToPhysics         bodies and static colliders whose transform was moved
//                         by user code or a parent are placed where it says;
//                         edited body settings reach Box2D
//   StepPhysics(dt)       Box2D steps (continuous collision off, see
//                         docs/physics.md); bullet bodies are swept
//   WriteBackFromPhysics  moved bodies write their pose into their transform
//   DeliverPhysicsReports trigger enter / stay / exit, see TriggerTracker2D
// Bodies can rest (resting2d.cpp): taken out of the simulation, they stay as
// static obstacles where they stopped until something wakes them.
// Components reach the system through For(world): Rigidbody2D and Collider2D
// tell it when they enter and leave the world.

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "core/physics/physics2d.h"
#include "engine/physics/physics_system_base.h"
#include "engine/physics/slot_list.h"
#include "engine/physics2d/native2d.h"
#include "engine/physics2d/solid_index2d.h"
#include "engine/physics2d/trigger_tracker2d.h"

namespace pf {

class World;

class Physics2DSystem final : public PhysicsSystemBase<Physics2DSystem>,
                              private b2ContactListener,
                              private b2ContactFilter {
 public:
  Physics2DSystem();
  ~Physics2DSystem() override;

  const char* Name() const override { return "Physics2D"; }
  void SyncToPhysics() override;
  void StepPhysics(float dt) override;
  void WriteBackFromPhysics() override;
  void DeliverPhysicsReports() override;
  void AfterSceneLoad() override;

  // Component hooks.
  void BodyEnabled(Rigidbody2D& rb);
  void BodyDisabled(Rigidbody2D& rb);
  void BodyDestroyed(Rigidbody2D& rb);
  void ColliderEnabled(Collider2D& c);
  void ColliderDisabled(Collider2D& c);
  void ColliderDestroyed(Collider2D& c);

  // Resting (Rigidbody2D::Rest / Wake). Rest takes a dynamic body in the
  // world out of the simulation; Wake puts it back. Neither may run inside
  // Box2D's step (the engine never calls handlers from there).
  void RestBody(NativeBody2D& nb);
  void WakeBody(NativeBody2D& nb);
  size_t RestingBodyCount() const { return m_Resting.size(); }
  // Rigidbody2D::IsHeldUp: from the body's touching solid contacts.
  bool IsHeldUp(const NativeBody2D& nb) const;
  // Rigidbody2D::DeepestOverlap: from the same contacts' separations.
  float DeepestOverlap(const NativeBody2D& nb) const;
  // Rigidbody2D::WakeRestingItOverlaps.
  void WakeRestingOverlappedBy(const NativeBody2D& nb, float deeperThan);
  // Whether one of the body's colliders is inside the trigger area.
  bool IsInsideArea(const NativeBody2D& nb, const NativeShape2D& area) const;

  // Queries (Physics2D's static functions land here).
  int OverlapCircleAll(Vec2 center, float radius, LayerMask mask, std::vector<Collider2D*>& out);
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask);

  b2World& NativeWorld() { return *m_World; }
  float LastStep() const { return m_LastStep; }
  const TriggerTracker2D& Triggers() const { return m_Triggers; }
  const SolidIndex2D& Solids() const { return m_Solids; }
  size_t SimulatedBodyCount() const { return m_Bodies.size(); }
  // Simulated bodies that are awake (dynamic or moving kinematic).
  size_t AwakeBodyCount() const;

 private:
  // b2ContactListener / b2ContactFilter.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  void Teleport(NativeBody2D& nb);
  void ApplySettings(NativeBody2D& nb);
  void ApplyMass(NativeBody2D& nb);
  void AttachShape(NativeShape2D& ns);
  void DetachShape(NativeShape2D& ns);
  void PlaceStaticHolder(NativeShape2D& ns);
  void DriveKinematicHolder(NativeShape2D& ns, const b2Transform& target);
  void StopKinematicHolder(NativeShape2D& ns);
  void GeometryChanged(const b2Body& host);
  void FlushMovesBeforeRemoval();
  void WakeBodiesAround(const NativeShape2D& ns);
  void UpdateSweepRadius(NativeBody2D& nb);
  void SweepBullet(NativeBody2D& nb);
  void ReleaseWorld() override;
  // Resting bodies that a moving solid collider (a kinematic body, a static
  // collider carried by a moving parent) overlaps after the step wake.
  void WakeRestingTouchedByMovers();
  void WakeRestingOverlapping(const b2Fixture& mover);
  // Leaves the resting list and the sweep index; the b2Body turns dynamic.
  void EndRest(NativeBody2D& nb);
  // New contacts of bodies that rested or woke are made before the next step.
  void FindContactsOfChangedBodies();

  std::unique_ptr<b2World> m_World;
  TriggerTracker2D m_Triggers;
  SlotList<NativeBody2D, &NativeBody2D::listIndex> m_Bodies;            // simulated (enabled) bodies
  OwnedSlots<NativeBody2D, &NativeBody2D::allIndex> m_AllBodies;        // every native body
  OwnedSlots<NativeShape2D, &NativeShape2D::allIndex> m_AllShapes;      // every native shape
  SlotList<NativeShape2D, &NativeShape2D::staticIndex> m_StaticShapes;  // in the world without a body
  SlotList<NativeShape2D, &NativeShape2D::childIndex> m_ChildShapes;    // on a body, but on another object
  SlotList<NativeBody2D, &NativeBody2D::restIndex> m_Resting;           // out of the simulation, at rest
  std::vector<NativeBody2D*> m_ToWake;  // found by the movers' check, woken after it
  bool m_ContactsToFind = false;
  SolidIndex2D m_Solids;  // what a bullet body's sweep tests against
  uint64_t m_SyncSerial = 0;
  size_t m_MovesSinceStep = 0;  // proxies made or moved since the last step, about
  float m_LastStep = 0.02f;
  uint32_t m_QueryStamp = 0;
};

}  // namespace pf
