#pragma once
// 3D physics as components see it.

#include <vector>

#include "core/fields/field_types.h"
#include "core/math/quat.h"
#include "core/math/vector.h"
#include "core/object/component.h"

namespace pf {

struct NativeBody3D;
struct NativeCollider3D;
struct NativeJoint3D;
namespace detail {
struct NativeLink;  // the engine's way to the records behind physics components
}  // namespace detail

enum class ForceMode : int32_t { Force, Acceleration, Impulse, VelocityChange };

class Collider;

class Rigidbody : public Component {
  PF_COMPONENT(Rigidbody)
 public:
  float mass = 1;             // mass units (kg); forces are divided by it
  float drag = 0;             // how fast it loses speed, per second (0: none)
  float angularDrag = 0.05f;  // how fast it loses spin, per second
  bool useGravity = true;     // falls under the world's gravity
  bool isKinematic = false;   // moved only by its transform and MovePosition, never by forces; pushes others
  Vec3 centerOfMass{};        // local; used when set (non-zero) instead of the shape's centre
  bool freezeRotation = false;  // never turns, however it is hit

  Vec3 Velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 AngularVelocity() const;
  void SetUseGravity(bool on);
  void SetKinematic(bool on);
  // Force: continuous (scaled by the step, divided by mass); Impulse: change of
  // momentum; at the centre of mass, world space.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  // Moves the body to `position` through the physics engine during the next
  // step, sweeping so that it never tunnels through a collider it crosses.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);
  Vec3 Position() const;
  Vec3 WorldCenterOfMass() const;
  // True while the physics engine has put the body to rest.
  bool IsSleeping() const;
  // How often the body's collision shape was rebuilt (colliders added,
  // removed, rescaled or moved within it); for diagnostics.
  int ShapeRebuildCount() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct detail::NativeLink;  // the engine's record of this component
  NativeBody3D* native = nullptr;
};

class Collider : public Component {
  PF_COMPONENT(Collider)
 public:
  Vec3 center{};           // the shape's centre in the object's space, local units
  bool isTrigger = false;  // an area that reports what enters and leaves, pushing nothing
  float friction = 0.6f;   // a coefficient, 0 (slides freely) or more; on a body, the first collider's counts
  float bounciness = 0;    // 0 (no bounce) to 1 (full); on a body, the first collider's counts

  Rigidbody* AttachedBody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct detail::NativeLink;  // the engine's record of this component
  NativeCollider3D* native = nullptr;
};

class BoxCollider : public Collider {
  PF_COMPONENT(BoxCollider)
 public:
  Vec3 size{1, 1, 1};  // full width, height and depth, local units
};
class SphereCollider : public Collider {
  PF_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;  // local units (the largest scale)
};
class CapsuleCollider : public Collider {
  PF_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;  // local units
  float height = 2;     // end to end, both caps included, local units
  int direction = 1;    // the axis it lies along: 0 = x, 1 = y, 2 = z
};
class CylinderCollider : public Collider {
  PF_COMPONENT(CylinderCollider)
 public:
  float radius = 0.5f;  // local units
  float height = 2;     // along local y, local units
};

struct ContactPoint {
  Vec3 point{};
  Vec3 normal{};
  float separation = 0;
};

// A collision report, from the receiving object's point of view.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other body, if any
  Collider* thisCollider = nullptr;
  const ContactPoint* contacts = nullptr;  // first contact first
  int contactCount = 0;
  Vec3 relativeVelocity{};
  SceneObject* OtherObject() const;
  ContactPoint GetContact(int i) const { return contacts[i]; }
};

struct Ray {
  Vec3 origin{};
  Vec3 direction{0, 0, 1};  // normalised
  Vec3 GetPoint(float d) const { return origin + direction * d; }
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;
};

enum class QueryTriggers { UseGlobal, Ignore, Collide };

class Physics {
 public:
  // maxDistance: infinity means no limit.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f,
                      LayerMask mask = LayerMask::All(), QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Every collider touching the sphere. Clears `out`; returns the count.
  // Order: deterministic (creation order of the colliders).
  static int OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                           QueryTriggers triggers = QueryTriggers::UseGlobal);
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static bool QueriesHitTriggers();
};

enum class JointMotion : int32_t { Free, Limited, Locked };

// Holds its body to `connectedBody` at the joint object's position and
// drives the body's rotation, relative to the connected body (or the world),
// toward the target with a damped spring. The joint frame has x along
// `axis`, z along axis × secondaryAxis and y across both; both axes are in
// the joint object's local space, or in world space (as the joint is
// enabled) when `configuredInWorldSpace` is set.
//
// Angle limits hold the body's turn away from its rest pose, measured in the
// joint frame as angles about x, then y, then z (the turn is Rz · Ry · Rx,
// x applied first):
// x between `lowAngularXLimit` and `highAngularXLimit`, y and z within ±
// their limit (y at most 89°). Degrees. A joint with a limit or a lock and
// no connected body is limited against the world.
class ConfigurableJoint : public Component {
  PF_COMPONENT(ConfigurableJoint)
 public:
  Ref<Rigidbody> connectedBody;  // the body it is held to; empty: the world
  Vec3 axis{1, 0, 0};            // the joint frame's x
  Vec3 secondaryAxis{0, 1, 0};   // with axis, gives the frame's y and z
  Quat targetRotation{};  // the pose the spring drives to: the turn from rest in the joint frame, inverted
  bool configuredInWorldSpace = false;  // the axes are world directions (taken as it is enabled)
  float spring = 500;                   // drive stiffness: turn acceleration per radian off target (1/s²)
  float damper = 10;                    // drive damping: acceleration per radian per second of spin (1/s)
  JointMotion angularXMotion = JointMotion::Free;  // the turn about x: free, within its limits, or none
  JointMotion angularYMotion = JointMotion::Free;  // the turn about y
  JointMotion angularZMotion = JointMotion::Free;  // the turn about z
  float lowAngularXLimit = -45;                    // degrees, -180 to highAngularXLimit
  float highAngularXLimit = 45;                    // degrees, lowAngularXLimit to 180
  float angularYLimit = 45;                        // ± degrees, 0 to 89
  float angularZLimit = 45;                        // ± degrees, 0 to 180

  // The joint frame in the body's local space, as the joint uses it (axes
  // given in world space are turned into the body's space when enabled).
  Quat LocalFrame() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct detail::NativeLink;  // the engine's record of this component
  NativeJoint3D* native = nullptr;
};

}  // namespace pf
