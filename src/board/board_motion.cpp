#include "board/board_motion.h"

#include <algorithm>
#include <cmath>

#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/physics/physics3d.h"
#include "core/render/renderer.h"
#include "core/time.h"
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
// roll about its floor for a long while without changing the count. A pearl
// seen before is judged by how far it went since (a pearl pinned in a corner
// may keep a speed on record while it stays put); a new one by its speed.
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
  const double now = Time::GameTime();
  const double elapsed = m_SeenAt >= 0 ? now - m_SeenAt : 0;
  const auto byPearl = [](const Seen& a, const Seen& b) { return a.pearl < b.pearl; };
  bool moving = false;
  m_Next.clear();
  world.FindAllWithTag("2D_Boba", m_Pearls);
  for (SceneObject* o : m_Pearls) {
    if (o->GetTransform().Parent()) continue;
    const Rigidbody2D* body = o->GetComponent<Rigidbody2D>();
    if (!body || body->bodyType != BodyType2D::Dynamic) continue;
    const Vec3 p = o->GetTransform().Position();
    if (haveBin && p.x >= binMin.x && p.x <= binMax.x && p.y <= binMax.y) continue;
    m_Next.push_back({o, {p.x, p.y}});
    if (moving) continue;
    auto seen = std::lower_bound(m_Seen.begin(), m_Seen.end(), m_Next.back(), byPearl);
    if (seen != m_Seen.end() && seen->pearl == o && elapsed > 1e-6) {
      const Vec2 step{p.x - seen->at.x, p.y - seen->at.y};
      moving = Faster(step, stillSpeed * static_cast<float>(elapsed));
    } else {
      // A body at rest (asleep, or taken out of the simulation) keeps the
      // velocity it last had on record: it is still whatever that says.
      moving = !body->IsResting() && body->IsAwake() && Faster(body->Velocity(), stillSpeed);
    }
  }
  std::sort(m_Next.begin(), m_Next.end(), byPearl);
  std::swap(m_Seen, m_Next);
  m_SeenAt = now;
  return moving;
}

}  // namespace pf
