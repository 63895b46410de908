#include "board/pearl_rest.h"

#include <algorithm>

#include "core/fields/type_builder.h"
#include "core/physics/physics2d.h"
#include "core/time.h"

namespace pf {
namespace {
// A full storm pours a few thousand pearls into the collector: room for them
// up front keeps steady play free of allocations.
constexpr size_t kReserved = 8192;

template <class List, class Same>
void RemoveFirst(List& list, Same same) {
  // From the back: what leaves is most often what came last.
  for (size_t i = list.size(); i-- > 0;) {
    if (!same(list[i])) continue;
    list[i] = std::move(list.back());
    list.pop_back();
    return;
  }
}
}  // namespace

PF_REGISTER_COMPONENT(PearlRest, Component) {
  PF_FIELD_RANGE(c_RestSpeed, 0.0, 100.0);
  PF_FIELD_RANGE(c_RestDrift, 0.0, 10.0);
  PF_FIELD_RANGE(c_RestAfter, 0.0, 60.0);
  PF_FIELD_RANGE(c_RestOverlap, 0.0, 10.0);
  PF_FIELD(c_RestEnabled);
  PF_FIELD(c_StayAwakeIn);
}

void PearlRest::OnCreate() {
  m_Watched.reserve(kReserved);
  m_Rested.reserve(kReserved);
  m_ToRest.reserve(kReserved);
  m_ToUnjam.reserve(kReserved);
}

void PearlRest::OnTriggerEnter2D(Collider2D& other) {
  if (!other.Owner().CompareTag("2D_Boba")) return;
  if (Rigidbody2D* body = other.AttachedBody()) m_Watched.push_back({Ref<Rigidbody2D>(body)});
}

void PearlRest::OnTriggerExit2D(Collider2D& other) {
  Rigidbody2D* body = other.AttachedBody();
  if (!body) return;
  RemoveFirst(m_Watched, [&](const Watched& w) { return w.body == body; });
  RemoveFirst(m_Rested, [&](const Ref<Rigidbody2D>& r) { return r == body; });
}

// Pearls the physics woke (something moved into the pile) are watched again.
void PearlRest::WatchWoken() {
  for (size_t i = m_Rested.size(); i-- > 0;) {
    Rigidbody2D* body = m_Rested[i].Get();
    if (body && body->IsResting()) continue;
    if (body) m_Watched.push_back({m_Rested[i]});
    m_Rested[i] = std::move(m_Rested.back());
    m_Rested.pop_back();
  }
}

bool PearlRest::MayRest(const Rigidbody2D& body) const {
  for (const Ref<Collider2D>& area : c_StayAwakeIn)
    if (const Collider2D* a = area.Get(); a && body.IsInsideArea(*a)) return false;
  return true;
}

void PearlRest::PhysicsUpdate() {
  WatchWoken();
  if (!c_RestEnabled) return;
  const float dt = Time::DeltaTime();  // the physics step here
  const float speed2 = c_RestSpeed * c_RestSpeed;
  const float drift2 = c_RestDrift * c_RestDrift;
  m_ToRest.clear();
  m_ToUnjam.clear();
  for (size_t i = m_Watched.size(); i-- > 0;) {
    Watched& w = m_Watched[i];
    Rigidbody2D* body = w.body.Get();
    if (!body) {  // gone without an exit (its scene is going away)
      m_Watched[i] = std::move(m_Watched.back());
      m_Watched.pop_back();
      continue;
    }
    Vec2 p = body->Position();
    Vec2 d{p.x - w.anchor.x, p.y - w.anchor.y};
    if (w.stayed < 0 || d.x * d.x + d.y * d.y > drift2) {
      w.anchor = p;
      w.stayed = 0;
      continue;
    }
    w.stayed += dt;
    if (w.stayed < c_RestAfter) continue;
    Vec2 v = body->Velocity();
    // Only a pearl that is held up from both sides: one balanced on the top
    // of another would make a tower of resting pearls that never tips. One
    // the physics has put to sleep is still already (a sleeping body's
    // contacts with what came to rest after it are not kept up to date).
    if (v.x * v.x + v.y * v.y > speed2 || !MayRest(*body)) continue;
    if (body->IsAwake() && !body->IsHeldUp()) continue;
    // A pearl pressed into another (the pile's face just after a landing)
    // would keep that overlap for as long as it rests: it waits until the
    // physics has pushed it out. One that stays put so is stuck in a pocket
    // of resting pearls, which must give way: they wake.
    if (body->DeepestOverlap() > c_RestOverlap) {
      m_ToUnjam.push_back(i);
      w.stayed = 0;
      continue;
    }
    m_ToRest.push_back(i);
  }
  // Resting or waking a pearl ends its contacts, which its neighbours' checks
  // read: every pearl was looked at first, as the step left them.
  for (size_t i : m_ToUnjam)
    if (Rigidbody2D* body = m_Watched[i].body.Get()) body->WakeRestingItOverlaps(0);
  if (!m_ToUnjam.empty()) WatchWoken();  // what gave way is watched again at once
  for (size_t i : m_ToRest) {            // from the back of the list: removing keeps the rest in place
    Rigidbody2D* body = m_Watched[i].body.Get();
    if (!body) continue;
    body->Rest();
    if (!body->IsResting()) continue;
    m_Rested.push_back(m_Watched[i].body);
    m_Watched[i] = std::move(m_Watched.back());
    m_Watched.pop_back();
  }
  m_ToRest.clear();
  m_ToUnjam.clear();
}

}  // namespace pf
