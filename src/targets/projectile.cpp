#include "targets/projectile.h"

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/physics/physics3d.h"
#include "core/random.h"
#include "core/render/particles.h"
#include "core/time.h"
#include "services/object_pool.h"
#include "targets/boba_cup.h"

namespace pf {

PF_REGISTER_COMPONENT(Projectile, Component) { PF_FIELD(c_Layers); }

namespace {

// Only a collider whose own object is on "3D" or "Hitable" can cause a hit.
bool OnHitLayer(const SceneObject& o) {
  int layer = o.Layer();
  return layer >= 0 && (layer == Physics::NameToLayer("3D") || layer == Physics::NameToLayer("Hitable"));
}

}  // namespace

void Projectile::Fire(Vec3 target) {
  m_Firing = true;
  m_Timer = c_FlightTime;
  c_Rb = GetComponent<Rigidbody>();
  c_Rb->SetUseGravity(false);
  // A pool that comes round to a projectile still in flight hands it out
  // again; two flights would then steer the same body at once.
  StopTask(m_FlightTask);
  m_FlightTask = StartTask(FireLoop(target));
}

Task Projectile::FireLoop(Vec3 target) {
  while (m_Firing) {
    Vec3 position = GetTransform().Position();
    Vec3 direction = (target - position).Normalized();
    float delta = Time::DeltaTime();
    c_Rb->MovePosition(position + direction * delta * c_Speed);
    m_Timer -= delta;
    if (m_Timer <= 0) {
      TimedHit();
      co_return;
    }
    co_await WaitPhysicsStep();
  }
}

void Projectile::TimedHit() {
  Vec3 position = GetTransform().Position();
  Physics::OverlapSphere(position, c_TimedHitRadius, c_Layers, m_TimedHitColliders);
  for (Collider* collider : m_TimedHitColliders) {
    // The projectile's own collider is around it too; a projectile cannot hit itself.
    if (collider->GetTransform().IsChildOf(GetTransform())) continue;
    ProcessHit(*collider, position);
  }
}

void Projectile::OnCreate() {
  // The hit queries fill these; sized once here so that no hit in play
  // grows them.
  m_TimedHitColliders.reserve(64);
  m_CupColliders.reserve(64);
  m_PushColliders.reserve(256);
}

void Projectile::OnCollisionEnter(const Collision& collision) {
  if (!collision.collider || collision.contactCount < 1) return;
  ProcessHit(*collision.collider, collision.GetContact(0).point);
}

void Projectile::ProcessHit(Collider& collider, Vec3 hitPoint) {
  if (!OnHitLayer(collider.Owner())) return;
  Log("Collision 3D~~~~~~~~~~~~~~~~");
  CancelFire(hitPoint);
  ExplosionDamage(hitPoint, c_CupRadius);
  BobaHit2D(hitPoint, c_PushRadius);
  Vec3 position = GetTransform().Position();
  ObjectPool::Instance->SpawnFromPool(RandomSplat(), {position.x, position.y, c_SplatDepth});
}

void Projectile::CancelFire(Vec3 position) {
  // Started once: the pool has usually started it already.
  if (SceneObject* effect = ObjectPool::Instance->SpawnFromPool("BobaHit", position))
    if (auto* particles = effect->GetComponent<ParticleSystem>(); particles && !particles->IsPlaying())
      particles->Play();
  m_Firing = false;
  Owner().SetActive(false);
}

void Projectile::ExplosionDamage(Vec3 center, float radius) {
  Physics::OverlapSphere(center, radius, c_Layers, m_CupColliders);
  for (Collider* collider : m_CupColliders) {
    SceneObject& o = collider->Owner();
    BobaCup* cup = o.GetComponent<BobaCup>();
    if (!cup || !o.GetComponent<Rigidbody>()) continue;
    cup->DirectHit();
    cup->HitCup(center);
  }
}

void Projectile::BobaHit2D(Vec3 center, float radius) {
  Physics2D::OverlapCircleAll(center.XY(), radius, c_Layers, m_PushColliders);
  Vec3 self = GetTransform().Position();
  for (Collider2D* collider : m_PushColliders) {
    SceneObject& o = collider->Owner();
    Rigidbody2D* body = o.GetComponent<Rigidbody2D>();
    if (!body) continue;
    Log("Hit 2D ", o.Name());
    Vec3 at = o.GetTransform().Position();
    body->AddForce(Vec2{at.x - self.x, at.y - self.y} * c_PushFactor, ForceMode2D::Impulse);
  }
}

std::string Projectile::RandomSplat() {
  switch (Random::Range(0, 3)) {
    case 0:
      return "Splat1";
    case 1:
      return "Splat2";
    default:
      return "Splat3";
  }
}

}  // namespace pf
