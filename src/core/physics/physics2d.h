#pragma once
// 2D physics as components see it. The 2D world is the world x-y plane: a 2D
// body moves its object's x, y and z-rotation; z stays as placed. Colliders on
// an object without a body (or a parent's body) are static; moving their
// transform moves them in the world. Trigger areas report enter, stay (every
// physics step, for every body inside, sleeping or not) and exit — also when
// a body inside is deactivated or destroyed. Reports go to the components of
// both objects.

#include <vector>

#include "core/fields/field_types.h"
#include "core/math/vector.h"
#include "core/object/component.h"

namespace pf {

struct NativeBody2D;
struct NativeShape2D;
namespace detail {
struct NativeLink;  // the engine's way to the records behind physics components
}  // namespace detail

enum class BodyType2D : int32_t { Dynamic, Kinematic, Static };
enum class Interpolation2D : int32_t { None, Interpolate, Extrapolate };
enum class ForceMode2D : int32_t { Force, Impulse };

class Collider2D;

class Rigidbody2D : public Component {
  PF_COMPONENT(Rigidbody2D)
 public:
  // Configurable.
  BodyType2D bodyType = BodyType2D::Dynamic;  // moved by forces, by its own velocity only, or never
  float mass = 1;                             // mass units (kg), whatever the colliders' density
  float gravityScale = 1;                     // times the world's gravity; 0: floats
  float linearDrag = 0;                       // how fast it loses speed, per second (0: none)
  float angularDrag = 0.05f;                  // how fast it loses spin, per second
  bool fixedRotation = false;                 // never turns
  // Sweeps this body's path after every step against the solid colliders it
  // can hit, so that a fast body cannot pass through a thin wall (the world
  // itself runs without continuous collision; see docs/physics.md).
  bool bullet = false;
  Interpolation2D interpolation = Interpolation2D::None;  // how it is drawn between physics steps
  Vec2 initialVelocity{};  // its velocity as it enters the world, units per second

  Vec2 Velocity() const;
  void SetVelocity(Vec2 v);
  float AngularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degPerSec);
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void SetInterpolation(Interpolation2D mode);
  Vec2 Position() const;
  float Rotation() const;  // degrees about z
  bool IsAwake() const;

  // Resting: a dynamic body that has come to rest can be taken out of the
  // simulation. It stays where it is as a static obstacle that holds up what
  // lands on it; it keeps the trigger areas it is in (no exit, and no stays
  // while it rests) and its object stays active. It wakes when it is pushed
  // (AddForce) or given a velocity, when its transform is set, when a
  // collider is taken off it, when a moving solid collider overlaps it, and
  // on Wake(); bodies landing on it do not wake it. Rest() does nothing for
  // a body that is not dynamic or not in the world.
  void Rest();
  void Wake();
  bool IsResting() const;
  // Whether one of this body's colliders is inside the trigger area.
  bool IsInsideArea(const Collider2D& area) const;
  // Whether it is held up so that it cannot roll off: touching the ground
  // (a solid collider that is not round, under it), or carried by a contact
  // below its centre and kept from rolling either way by a contact on that
  // side (under it, beside it, or above it to that side; not straight
  // above). A ball balanced on the top of one other ball with nothing beside
  // it is not held up. Gravity is taken to pull along -y.
  bool IsHeldUp() const;
  // How far it is pressed into what it touches (solid colliders only), the
  // deepest of its overlaps as the bodies lie now (one that has just landed
  // in it counts), in units; 0 when it touches nothing. A body that rests
  // keeps that overlap for as long as it rests.
  float DeepestOverlap() const;
  // Wakes the resting bodies it is pressed into deeper than `deeperThan`
  // units: a body stuck in a pocket of resting ones cannot get out by itself,
  // as they do not give way until they are simulated again.
  void WakeRestingItOverlaps(float deeperThan);
  // The pose to draw between two physics steps, alpha being the fraction of a
  // step since the last one. With Interpolate it blends the last two step
  // poses, with Extrapolate it runs the last pose on by the velocity. Returns
  // false when there is nothing to blend (interpolation None, or the body is
  // not simulated): draw the transform as it is.
  bool DrawPose(float alpha, Vec2& pos, float& angleDeg) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The engine's record of this body; only the engine reaches it, through
  // detail::NativeLink (engine/physics/native_records.h).
  friend struct detail::NativeLink;
  NativeBody2D* native = nullptr;
};

class Collider2D : public Component {
  PF_COMPONENT(Collider2D)
 public:
  Vec2 offset{};           // the shape's centre in the object's x-y, local units
  float friction = 0.4f;   // a coefficient, 0 (slides freely) or more
  float bounciness = 0;    // 0 (no bounce) to 1 (bounces back at full speed)
  float density = 1;       // only shares out inertia: a body's mass is its own `mass`
  bool isTrigger = false;  // an area that reports what enters, stays and leaves, pushing nothing

  // The body this collider moves with (own object's or a parent's), or null.
  Rigidbody2D* AttachedBody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct detail::NativeLink;  // the engine's record of this collider
  NativeShape2D* native = nullptr;
};

class CircleCollider2D : public Collider2D {
  PF_COMPONENT(CircleCollider2D)
 public:
  float radius = 0.5f;  // local units
};

class BoxCollider2D : public Collider2D {
  PF_COMPONENT(BoxCollider2D)
 public:
  Vec2 size{1, 1};  // full width and height, local units
};

class PolygonCollider2D : public Collider2D {
  PF_COMPONENT(PolygonCollider2D)
 public:
  std::vector<Vec2> points;  // convex, counter-clockwise, local space
};

class EdgeCollider2D : public Collider2D {
  PF_COMPONENT(EdgeCollider2D)
 public:
  std::vector<Vec2> points;  // an open chain, local space
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point{};
  Vec2 normal{};
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  // Every collider overlapping the circle, at any depth, on the mask's layers.
  // Clears `out` first; returns the count. Order: deterministic.
  static int OverlapCircleAll(Vec2 center, float radius, LayerMask mask, std::vector<Collider2D*>& out);
  // The first collider along the ray; distance <= 0 or infinity means no limit.
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = 1e30f,
                              LayerMask mask = LayerMask::All());
};

}  // namespace pf
