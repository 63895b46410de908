#pragma once
// The 3D physics system: one Bullet world for one game world.
//
// Per physics step the frame loop calls, in order:
//   SyncToPhysics         rebuilt body shapes; bodies and colliders whose
//                         transform was moved by user code or a parent are
//                         placed where it says; joints re-validated
//   StepPhysics(dt)       pending moves are swept and applied, joint drives
//                         push, Bullet steps once by dt
//   WriteBackFromPhysics  moved bodies write their pose into their transform
//   DeliverPhysicsReports collision and trigger enters (ContactReports3D)

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

#include "core/physics/physics3d.h"
#include "engine/physics/physics_system_base.h"
#include "engine/physics/slot_list.h"
#include "engine/physics3d/contacts3d.h"
#include "engine/physics3d/native3d.h"

namespace pf {

class World;

class Physics3DSystem final : public PhysicsSystemBase<Physics3DSystem> {
 public:
  Physics3DSystem();
  ~Physics3DSystem() override;

  const char* Name() const override { return "Physics3D"; }
  void SyncToPhysics() override;
  void StepPhysics(float dt) override;
  void WriteBackFromPhysics() override;
  void DeliverPhysicsReports() override;

  // Bodies in the world, and those of them Bullet keeps awake.
  size_t SimulatedBodyCount() const { return m_Bodies.size(); }
  size_t AwakeBodyCount() const;

  // Component hooks.
  void BodyEnabled(Rigidbody& rb);
  void BodyDisabled(Rigidbody& rb);
  void BodyDestroyed(Rigidbody& rb);
  void ColliderEnabled(Collider& c);
  void ColliderDisabled(Collider& c);
  void ColliderDestroyed(Collider& c);
  void JointEnabled(ConfigurableJoint& j);
  void JointDisabled(ConfigurableJoint& j);
  // Brings a body's compound, mass and centre up to date now (before it is
  // read or pushed).
  void RebuildIfDirty(NativeBody3D& nb);
  void ApplyGravitySetting(NativeBody3D& nb);
  void ApplyKinematicSetting(NativeBody3D& nb);

  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggers triggers);
  int OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                    QueryTriggers triggers);

  btDiscreteDynamicsWorld& NativeWorld() {
    AddPendingBodies();
    return *m_World;
  }
  float LastStep() const { return m_LastStep; }

 private:
  void EnterWorld(NativeBody3D& nb);
  void AddToBullet(NativeBody3D& nb);
  void AddPendingBodies();
  void RemoveBody(NativeBody3D& nb);
  void TeleportBody(NativeBody3D& nb);
  void AttachCollider(NativeCollider3D& nc);
  void DetachCollider(NativeCollider3D& nc);
  void PlaceOwnObject(NativeCollider3D& nc);
  void WakeBodiesAround(const btCollisionObject& obj);
  void ApplyMove(NativeBody3D& nb, float dt);
  void DriveJoints();
  void MakeAnchor(NativeJoint3D& joint);
  void RemoveAnchorsOf(const NativeBody3D& nb);
  void RefreshFilters();
  void ReleaseWorld() override;

  std::unique_ptr<btDefaultCollisionConfiguration> m_Config;
  std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
  std::unique_ptr<btDbvtBroadphase> m_Broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
  std::unique_ptr<btDiscreteDynamicsWorld> m_World;
  btEmptyShape m_EmptyShape;
  ContactReports3D m_Reports;
  SlotList<NativeBody3D, &NativeBody3D::listIndex> m_Bodies;                 // in the world
  SlotList<NativeBody3D, &NativeBody3D::pendingSlot> m_PendingBodies;        // not yet in Bullet's world
  OwnedSlots<NativeBody3D, &NativeBody3D::allIndex> m_AllBodies;             // every body
  SlotList<NativeCollider3D, &NativeCollider3D::ownIndex> m_OwnObjects;      // static colliders, triggers
  OwnedSlots<NativeCollider3D, &NativeCollider3D::allIndex> m_AllColliders;  // every collider
  OwnedSlots<NativeJoint3D, &NativeJoint3D::listIndex> m_Joints;             // enabled joints
  std::vector<NativeCollider3D*> m_RiderScratch;                             // lent to BodyDisabled
  std::array<uint32_t, 32> m_AppliedMatrix{};
  float m_LastStep = 0.02f;
  uint32_t m_QueryStamp = 0;

  friend class ContactReports3D;
};

}  // namespace pf
