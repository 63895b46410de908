// Procedural clips. Each clip is an offset (position, rotation) from the pose
// the object would have without the animator; the offset applied last frame
// is taken back before the new one goes on, so whatever else moves the
// object keeps doing so.

#include <cmath>

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/math/mathf.h"
#include "core/object/scene_object.h"
#include "core/render/particles.h"
#include "core/time.h"

namespace pf {

PF_REGISTER_COMPONENT(Animator, Component) {
  PF_FIELD(defaultClip);
  PF_FIELD(amplitude);
  PF_FIELD(speed);
  PF_METHOD(SetTrigger);
}

namespace {

constexpr float kIdlePeriod = 1.6f;  // seconds per bob
constexpr float kIdleBob = 0.03f;    // world units
constexpr float kJumpLength = 0.6f;  // seconds of the hop
constexpr float kJumpHeight = 0.5f;
constexpr float kDancePeriod = 0.8f;
constexpr float kDanceHop = 0.08f;
constexpr float kDanceSway = 12;  // degrees about z
constexpr float kDanceTurn = 20;  // degrees about y

void ClipOffset(std::string_view clip, float t, float amp, Vec3& pos, Quat& rot) {
  pos = {};
  rot = Quat::Identity();
  if (clip == "Idle") {
    pos.y = kIdleBob * amp * std::sin(2 * kPi * t / kIdlePeriod);
  } else if (clip == "Jump") {
    float u = Clamp01(t / kJumpLength);
    pos.y = kJumpHeight * amp * 4 * u * (1 - u);
  } else if (clip == "Dance") {
    float w = 2 * kPi * t / kDancePeriod;
    pos.y = kDanceHop * amp * std::fabs(std::sin(w));
    rot = Quat::Euler(0, kDanceTurn * amp * std::sin(w / 2), kDanceSway * amp * std::sin(w));
  }
}

}  // namespace

bool Animator::IsKnownClip(std::string_view name) {
  return name == "Idle" || name == "Jump" || name == "Dance";
}

void Animator::SetTrigger(const std::string& name) {
  if (!IsKnownClip(name)) {
    LogWarning("Animator on ", Owner().Name(), " has no trigger ", name);
    return;
  }
  SwitchTo(name);
}

void Animator::SwitchTo(std::string_view name) {
  m_Clip = std::string(name);
  m_ClipTime = 0;
}

void Animator::OnStart() {
  if (m_Clip.empty()) SwitchTo(IsKnownClip(defaultClip) ? std::string_view(defaultClip) : "Idle");
}

void Animator::Update() {
  if (m_Clip.empty()) return;
  m_ClipTime += Time::DeltaTime() * speed;
  // A jump is one hop; the character then goes back to idling.
  if (m_Clip == "Jump" && m_ClipTime >= kJumpLength) SwitchTo("Idle");
  Vec3 pos;
  Quat rot;
  ClipOffset(m_Clip, m_ClipTime, amplitude, pos, rot);
  ApplyOffset(pos, rot);
}

void Animator::OnDisable() { ApplyOffset({}, Quat::Identity()); }

void Animator::ApplyOffset(Vec3 position, Quat rotation) {
  Transform& tf = GetTransform();
  tf.SetLocalPose(tf.LocalPosition() - m_AppliedPosition + position,
                  tf.LocalRotation() * m_AppliedRotation.Inverse() * rotation);
  m_AppliedPosition = position;
  m_AppliedRotation = rotation;
}

}  // namespace pf
