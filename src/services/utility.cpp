/*
 * Rations haptic buzzes, runs timed changes of the global time scale, and offers a nearest-object
 * search and debug markers. A buzz starts a cool-down that Update counts down in scaled time,
 * while the time-scale tasks wait in real time. Both tasks write the same scale, so the last write
 * wins.
 */
#include "services/utility.h"

#include <limits>

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/physics/physics3d.h"
#include "core/render/material.h"
#include "core/render/primitives.h"
#include "core/render/renderer.h"
#include "core/time.h"
#include "services/lookup.h"

namespace pf {

PF_REGISTER_COMPONENT(Utility, Component) {
  PF_FIELD(resetSaveData);
  PF_FIELD(c_Debug_Invincible);
  PF_FIELD(debug_sphereTracking);
  PF_FIELD(setLevel);
  PF_FIELD(setLevelTo);
  PF_METHOD(OnLoadLevel);
  PF_METHOD(HitPause);
  PF_METHOD(SlowDownTime);
  // The cast picks the overload without arguments; the bare name would be ambiguous.
  t.template Method<static_cast<void (Utility::*)()>(&Utility::InitVibrate)>("InitVibrate");
}

void Utility::OnStart() {
  // Game lines are for the first moments of a run only; the engine's error
  // channel keeps reporting.
  logging::SetEnabled(false);
}

void Utility::OnLoadLevel() {
  if (resetSaveData) KeyValueStore::DeleteAll();
}

void Utility::Update() {
  if (m_CoolTimer > 0) m_CoolTimer -= Time::DeltaTime();
  if (m_HapticCoolDown && m_CoolTimer <= 0) m_HapticCoolDown = false;
}

void Utility::InitVibrate(HapticPattern type) {
  if (m_HapticCoolDown) return;  // dropped, not queued
  Haptics::Play(type);
  m_HapticCoolDown = true;
  m_CoolTimer = c_SetHapticCoolTimer;
}

void Utility::InitVibrate() { InitVibrate(HapticPattern::LightImpact); }

void Utility::HitPause() { StartTask(HitPauseTimer()); }

Task Utility::HitPauseTimer() {
  Time::SetTimeScale(0);
  // A wait in scaled time would never end here, because the scale is 0.
  co_await WaitRealSeconds(0.04f);
  // Exactly 1, not the scale before: a pause ending in slow motion ends it.
  Time::SetTimeScale(1);
}

void Utility::SlowDownTime() {
  // A call during a running window is dropped, not added to it; DunkTimer clears the handle at its
  // end so the next call can start one.
  if (c_DunkTimeCo) return;
  c_DunkTimeCo = StartTask(DunkTimer());
}

Task Utility::DunkTimer() {
  Time::SetTimeScale(0.8f);
  co_await WaitRealSeconds(1);
  Time::SetTimeScale(1);
  c_DunkTimeCo = {};
}

SceneObject* Utility::GetNearest(const std::vector<SceneObject*>& rabbitList, Vec3 currentPos) const {
  SceneObject* nearest = nullptr;
  // Any finite distance beats this, so a list of nothing but nulls returns null. With distances 5,
  // 3, 3 the second object wins, since an equal distance does not replace it.
  float best = std::numeric_limits<float>::infinity();
  for (SceneObject* candidate : rabbitList) {
    if (!candidate) continue;  // a hole in the list is not a candidate
    float distance = Distance(candidate->GetTransform().Position(), currentPos);
    if (distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

void Utility::DebugSphere(Vec3 target, Color color) {
  if (!debug_sphereTracking) return;
  SceneObject* sphere = CreatePrimitive(PrimitiveMesh::Sphere);
  if (!sphere) return;
  sphere->GetTransform().SetPosition(target);
  // Switched off so that the marker cannot stop rays or push other objects.
  if (auto* collider = sphere->GetComponent<Collider>()) collider->SetEnabled(false);
  if (auto* renderer = sphere->GetComponent<Renderer>()) {
    if (Material* material = renderer->OwnMaterial()) material->SetColor("_Color", color);
  }
  // Only exact opaque red matches; {1, 0, 0, 0.5} leaves the name alone.
  if (color == Color{1, 0, 0, 1}) sphere->SetName("TARGET SPHERE");
}

}  // namespace pf
