/*
 * Turns a pearl that enters the gate into several. OnTriggerEnter2D drops other objects and pearls
 * already in m_Boba, records the newcomer, shows and sounds the factor, then spawns the copies;
 * each copy is recorded and has its interpolation switched off before it is pushed. m_Boba is what
 * ties one entry to the next.
 */
#include "board/multiply_trigger.h"

#include <algorithm>
#include <string>

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/physics/physics2d.h"
#include "core/random.h"
#include "core/render/primitives.h"
#include "core/ui/ui.h"
#include "services/object_pool.h"
#include "sound/sound_cues.h"

namespace pf {

PF_REGISTER_COMPONENT(MultiplyTrigger, Component) {
  PF_FIELD(c_Multiply);
  PF_FIELD(c_Text);
}

namespace {

// Room for the pearls and copies a busy gate records in a level, so that
// passes in play do not grow the list.
constexpr size_t kExpectedRecords = 512;

// Compares object identity, by a scan from the front that costs more as the list grows.
bool Contains(const std::vector<Ref<SceneObject>>& list, const SceneObject& o) {
  return std::any_of(list.begin(), list.end(), [&](const Ref<SceneObject>& r) { return r == &o; });
}

}  // namespace

void MultiplyTrigger::OnStart() {
  m_Boba = {};
  m_Boba.reserve(kExpectedRecords);
}

bool MultiplyTrigger::IsValidBoba(const SceneObject& boba) const { return !Contains(m_Boba, boba); }

void MultiplyTrigger::AddBoba(SceneObject& boba) {
  if (!Contains(m_Boba, boba)) m_Boba.emplace_back(&boba);
}

void MultiplyTrigger::ModifyCollider(SceneObject& bobaObj) {
  if (auto* body = bobaObj.GetComponent<Rigidbody2D>()) body->SetInterpolation(Interpolation2D::None);
}

void MultiplyTrigger::OnTriggerEnter2D(Collider2D& other) {
  // Liquid particles pass unchanged: only pearls are multiplied.
  SceneObject& pearl = other.Owner();
  if (!pearl.CompareTag("2D_Boba")) return;
  if (!IsValidBoba(pearl)) return;
  AddBoba(pearl);
  ModifyCollider(pearl);

  c_Text->ShowText("x" + std::to_string(c_Multiply));
  SoundCues::Multiplied(c_Multiply);
  // At a factor of 1 or less the label and sound still ran, but nothing is spawned.
  if (c_Multiply - 1 < 1) return;

  // A c_Multiply of 3 runs this for 0 and 1: two copies, three pearls with the original.
  for (int copies = 0; copies < c_Multiply - 1; ++copies) {
    Vec3 at = pearl.GetTransform().Position();
    SceneObject* copy = ObjectPool::Instance->SpawnFromPool("BobaPearl", at);
    Ref<SceneObject> copyRef = copy;
    // Without this record the copy's own entry here would pass IsValidBoba and multiply again.
    AddBoba(*copyRef);
    ModifyCollider(*copy);
    float x = Random::Range(-c_RandForce, c_RandForce);
    Ref<Rigidbody2D>(copy->GetComponent<Rigidbody2D>())->AddForce({x, c_UpForce}, ForceMode2D::Impulse);
  }
}

void MultiplyTrigger::DebugSpawnSphere(Vec3 position) {
  Log("Target Position ", position);
  SceneObject* sphere = CreatePrimitive(PrimitiveMesh::Sphere);
  if (sphere) sphere->GetTransform().SetPosition(position);
}

}  // namespace pf
