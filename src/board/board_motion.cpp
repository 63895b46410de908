#include "board/board_motion.h"

#include <cmath>

#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/physics/physics3d.h"
#include "core/render/renderer.h"
#include "shooter/controller.h"
#include "targets/boba_cup.h"
#include "targets/projectile.h"

namespace pf {
namespace {

bool Faster(Vec2 v, float speed) { return v.x * v.x + v.y * v.y > speed * speed; }
bool Faster(Vec3 v, float speed) { return v.x * v.x + v.y * v.y + v.z * v.z > speed * speed; }

}  // namespace

bool BoardMotion::Moving(World& world, float stillSpeed) {
  return ShotUnderWay(world) || CupMoving(world, stillSpeed) || PearlMoving(world, stillSpeed);
}

bool BoardMotion::ShotUnderWay(World& world) {
  for (const Component* c : world.ComponentsOfType(Controller::StaticType()))
    if (c->IsActiveAndEnabled() && static_cast<const Controller*>(c)->LaunchPending()) return true;
  // A projectile whose time ran out with nothing around it stays where it
  // stopped, still marked firing: only a flight under way counts.
  for (const Component* c : world.ComponentsOfType(Projectile::StaticType())) {
    const auto* shot = static_cast<const Projectile*>(c);
    if (shot->IsActiveAndEnabled() && shot->IsFiring() && shot->m_FlightTask) return true;
  }
  return false;
}

// A cup that has left the screen no longer counts: nothing it does can
// change the board, and a cup falling past the shelves falls for ever. Nor
// does a cup that rides a holder (a sliding shelf): it moves as long as the
// level lasts, and what it carries stays inside it.
bool BoardMotion::CupMoving(World& world, float stillSpeed) {
  world.FindAllWithTag("Cup", m_Cups);
  for (SceneObject* o : m_Cups) {
    if (o->GetTransform().Parent()) continue;
    const BobaCup* cup = o->GetComponent<BobaCup>();
    if (!cup || (cup->c_MeshRenderer && !cup->c_MeshRenderer->IsVisible())) continue;
    const Rigidbody* body = cup->c_Rb ? cup->c_Rb.Get() : o->GetComponent<Rigidbody>();
    if (body && !body->isKinematic && Faster(body->Velocity(), stillSpeed)) return true;
  }
  return false;
}

// Pearls that ride something (the contents of a cup not yet hit) move with
// it; pearls under the collector's counting strip have been counted and
// roll about its floor for a long while without changing the count.
bool BoardMotion::PearlMoving(World& world, float stillSpeed) {
  Vec2 binMin{0, 0}, binMax{0, 0};
  bool haveBin = false;
  if (SceneObject* collector = world.FindWithTag("Collector"))
    if (const auto* strip = collector->GetComponent<BoxCollider2D>(); strip && strip->isTrigger) {
      const Transform& t = collector->GetTransform();
      const Vec3 scale = t.LossyScale();
      const Vec3 centre = t.Position();
      const float halfX = strip->size.x * 0.5f * std::fabs(scale.x);
      const float halfY = strip->size.y * 0.5f * std::fabs(scale.y);
      binMin = {centre.x + strip->offset.x * scale.x - halfX, -1e30f};
      binMax = {centre.x + strip->offset.x * scale.x + halfX, centre.y + strip->offset.y * scale.y - halfY};
      haveBin = true;
    }
  world.FindAllWithTag("2D_Boba", m_Pearls);
  for (SceneObject* o : m_Pearls) {
    if (o->GetTransform().Parent()) continue;
    const Rigidbody2D* body = o->GetComponent<Rigidbody2D>();
    if (!body || body->bodyType != BodyType2D::Dynamic || !Faster(body->Velocity(), stillSpeed)) continue;
    const Vec3 p = o->GetTransform().Position();
    if (haveBin && p.x >= binMin.x && p.x <= binMax.x && p.y <= binMax.y) continue;
    return true;
  }
  return false;
}

}  // namespace pf
