#pragma once
// The boba pearl the shooter fires: a pooled object ("BobaProjectile") with a
// 3D body and a collider. It flies straight at constant speed toward the aimed
// point, moved through its body after every physics step, for at most 0.4 s
// of game time. It hits on contact with a body on the layers "3D" or
// "Hitable", or, when its time runs out, on such colliders around it. A hit
// shows the hit effect, ends the flight, knocks the cups in reach, pushes the
// 2D pearls and liquid in reach outward and leaves a splat on the backdrop.

#include <string>
#include <vector>

#include "core/fields/field_types.h"
#include "core/math/vector.h"
#include "core/object/component.h"

namespace pf {

class Collider;
class Collider2D;
class Rigidbody;

class Projectile : public Component {
  PF_COMPONENT(Projectile)
 public:
  static constexpr float c_Speed = 60;
  static constexpr float c_FlightTime = 0.4f;
  static constexpr float c_TimedHitRadius = 1.5f;
  static constexpr float c_CupRadius = 1;
  static constexpr float c_PushRadius = 1;
  static constexpr float c_PushFactor = 20;
  static constexpr float c_SplatDepth = 16.7f;

  // Configurable: the layers searched by the timed hit, the cup search and
  // the 2D push (independent of the hit layers).
  LayerMask c_Layers;

  // Run-time.
  bool m_Firing = false;
  float m_Timer = c_FlightTime;  // remaining flight time, game seconds
  Ref<Rigidbody> c_Rb;           // found at Fire
  TaskHandle m_FlightTask;       // the flight under way, if any

  // Starts a flight toward the world point target; every flight gets the
  // full flight time, so a pooled projectile fired again flies a whole flight.
  // A flight still under way is stopped first: one projectile flies one way.
  void Fire(Vec3 target);
  bool IsFiring() const { return m_Firing; }
  // Ends the flight with a hit effect at position and deactivates the object.
  void CancelFire(Vec3 position);

  void OnCreate() override;
  void OnCollisionEnter(const Collision& collision) override;

  Task FireLoop(Vec3 target);
  void TimedHit();
  void ProcessHit(Collider& collider, Vec3 hitPoint);
  void ExplosionDamage(Vec3 center, float radius);
  void BobaHit2D(Vec3 center, float radius);
  static std::string RandomSplat();

 private:
  // Query buffers kept between hits so that a hit does not allocate. Each
  // query has its own: the timed hit walks its list while the treatment of
  // each entry runs further queries.
  std::vector<Collider*> m_TimedHitColliders;
  std::vector<Collider*> m_CupColliders;
  std::vector<Collider2D*> m_PushColliders;
};

}  // namespace pf
