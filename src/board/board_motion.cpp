#include "board/board_motion.h"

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

bool BoardMotion::PearlMoving(World& world, float stillSpeed) {
  world.FindAllWithTag("2D_Boba", m_Pearls);
  for (SceneObject* o : m_Pearls) {
    const Rigidbody2D* body = o->GetComponent<Rigidbody2D>();
    if (body && body->bodyType == BodyType2D::Dynamic && Faster(body->Velocity(), stillSpeed)) return true;
  }
  return false;
}

}  // namespace pf
