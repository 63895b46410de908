// Plays controller states as offsets on the animated objects. Each frame the
// offsets applied last frame are taken back and the new ones put on, so the
// animator never fights whatever else moves the same objects.

#include "core/render/animator.h"

#include <cmath>

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/math/mathf.h"
#include "core/object/scene_object.h"
#include "core/time.h"

namespace pf {

PF_REGISTER_COMPONENT(Animator, Component) {
  PF_FIELD(controller);
  PF_FIELD(defaultClip);
  PF_FIELD(amplitude);
  PF_FIELD(speed);
  PF_METHOD(SetTrigger);
}

namespace {

// The rotation turned k times as far about the same axis.
Quat ScaleRotation(Quat q, float k) {
  if (k == 1) return q;
  // q and -q are the same rotation. Taking the one with w >= 0 gives the shorter way round, so
  // scaling does not blow up the long one.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  // w is the cosine of half the angle. For a turn of 60 degrees and k = 0.5, half is 30, scaled is
  // 15, and the result turns 30 degrees about the same axis.
  float half = std::acos(Clamp01(q.w));
  float s = std::sin(half);
  // With almost no turn there is no usable axis, and dividing by s would blow up.
  if (s < 1e-6f) return Quat::Identity();
  float scaled = half * k;
  float f = std::sin(scaled) / s;
  return Quat{q.x * f, q.y * f, q.z * f, std::cos(scaled)}.Normalized();
}

// A static string, because CurrentState returns a reference that must outlive the call.
const std::string& NoState() {
  static const std::string none;
  return none;
}

}  // namespace

const AnimationController& Animator::Controller() const {
  // Once bound, the animator stays with that controller even if the field is changed, since the
  // track vectors are sized for it.
  if (m_Bound) return *m_Bound;
  return controller ? *controller.controller : AnimationController::BuiltIn();
}

const std::string& Animator::CurrentState() const {
  if (m_State < 0) return NoState();
  return Controller().states[static_cast<size_t>(m_State)].name;
}

SceneObject* Animator::FindAnimatedObject(std::string_view path) const {
  Transform* found = Owner().GetTransform().Find(path);
  return found ? &found->Owner() : nullptr;
}

void Animator::BindTracksAndStart() {
  const AnimationController& c = Controller();
  m_Bound = &c;
  // All the vectors below run parallel to c.paths: index i is the same track in each.
  size_t n = c.paths.size();
  m_Targets.assign(n, Ref<SceneObject>());
  m_Current.assign(n, SlotPose{});
  m_From.assign(n, SlotPose{});
  m_Applied.assign(n, SlotPose{});
  m_Scratch.assign(n, SlotPose{});
  for (size_t i = 0; i < n; ++i) {
    SceneObject* o = FindAnimatedObject(c.paths[i]);
    if (!o) {
      ReportError("Animator on '" + Owner().Name() + "': controller \"" + c.name + "\" animates \"" +
                  c.paths[i] + "\", which is not below it; that track is skipped");
      // The empty target stays in its slot, so later tracks keep their index, and Apply passes
      // over it.
      continue;
    }
    m_Targets[i] = Ref<SceneObject>(o);
  }
  int start = c.FindState(defaultClip);
  if (start < 0) {
    if (!defaultClip.empty())
      LogWarning("Animator on ", Owner().Name(), " has no state ", defaultClip, "; it starts in ",
                 c.states[static_cast<size_t>(c.defaultState)].name);
    start = c.defaultState;
  }
  EnterState(start, 0);
}

void Animator::OnStart() {
  // SetTrigger or Update may have bound already. Binding again would zero m_Applied while its
  // offsets are still on the objects, and they could not be taken back.
  if (!m_Bound) BindTracksAndStart();
}

void Animator::SetTrigger(const std::string& name) {
  if (!m_Bound) BindTracksAndStart();
  const AnimationController& c = *m_Bound;
  if (!c.HasTrigger(name)) {
    LogWarning("Animator on ", Owner().Name(), " has no trigger ", name);
    return;
  }
  const AnimationTransition* t = c.FindTransition(m_State, name);
  if (!t) return;
  const AnimationState& to = c.states[static_cast<size_t>(t->to)];
  // A looping state asked for again keeps playing; a one-shot starts over.
  if (t->to == m_State && to.loop) return;
  EnterState(t->to, t->blend);
}

void Animator::EnterState(int state, float blend) {
  // m_Current holds the blended pose before amplitude, so a state entered in the middle of a blend
  // starts from the pose reached so far.
  m_From = m_Current;
  m_State = state;
  m_StateTime = 0;
  m_BlendTime = 0;
  m_BlendLength = blend > 0 ? blend : 0;
}

void Animator::Update() {
  if (!m_Bound) BindTracksAndStart();
  if (m_State < 0) return;
  const AnimationController& c = *m_Bound;
  // The animator's speed scales both playback and blending; a state's own speed scales only its
  // playback.
  float dt = Time::DeltaTime() * speed;
  const AnimationState* st = &c.states[static_cast<size_t>(m_State)];
  m_StateTime += dt * st->speed;
  // A one-shot that ran out hands over to its exit state, carrying on by the
  // time it overran.
  if (!st->loop && m_StateTime >= c.clips[static_cast<size_t>(st->clip)].length) {
    float over = m_StateTime - c.clips[static_cast<size_t>(st->clip)].length;
    EnterState(st->exitState, st->exitBlend);
    st = &c.states[static_cast<size_t>(m_State)];
    // EnterState has just zeroed the time, so this must follow it. A clip of length 1 at time 1.2
    // leaves 0.2, and an exit state of speed 2 starts at 0.4.
    m_StateTime = over * st->speed;
  }
  const AnimationClip& clip = c.clips[static_cast<size_t>(st->clip)];
  // A loop wraps, so time 4.5 in a clip of length 2 samples 0.5. A one-shot holds its last pose,
  // also when the overrun passes the end of the exit clip.
  float t = st->loop ? std::fmod(m_StateTime, clip.length) : std::min(m_StateTime, clip.length);
  SampleClip(clip, t, m_Current);
  if (m_BlendLength > 0) {
    m_BlendTime += dt;
    float u = Clamp01(m_BlendTime / m_BlendLength);
    // Eases in and out: 0.25 becomes about 0.16, while 0, 0.5 and 1 stay put.
    u = u * u * (3 - 2 * u);
    for (size_t i = 0; i < m_Current.size(); ++i) {
      m_Current[i].position = Lerp(m_From[i].position, m_Current[i].position, u);
      m_Current[i].rotation = Nlerp(m_From[i].rotation, m_Current[i].rotation, u);
    }
    if (m_BlendTime >= m_BlendLength) m_BlendLength = 0;
  }
  // Amplitude goes into a separate buffer. Scaling m_Current itself would carry it into m_From and
  // scale it again in the next blend.
  for (size_t i = 0; i < m_Current.size(); ++i) {
    m_Scratch[i].position = m_Current[i].position * amplitude;
    m_Scratch[i].rotation = ScaleRotation(m_Current[i].rotation, amplitude);
  }
  Apply(m_Scratch);
}

// Applying zero offsets takes back what is on the objects and leaves m_Applied at zero, so a later
// Update adds its offsets in full. Before binding the vectors are empty and nothing happens.
void Animator::OnDisable() {
  for (SlotPose& p : m_Scratch) p = SlotPose{};
  Apply(m_Scratch);
}

void Animator::Apply(const std::vector<SlotPose>& pose) {
  for (size_t i = 0; i < m_Targets.size(); ++i) {
    SceneObject* o = m_Targets[i].Get();
    if (!o) continue;
    Transform& tf = o->GetTransform();
    const SlotPose& was = m_Applied[i];
    const SlotPose& now = pose[i];
    if (was.position == now.position && was.rotation == now.rotation) continue;
    // Swaps the old offset for the new one and keeps movement from elsewhere: at x = 5 with an old
    // offset of 1 and a new one of 3, x becomes 7. The rotation offset sits on the right, so its
    // inverse must be multiplied there, before the new one.
    tf.SetLocalPose(tf.LocalPosition() - was.position + now.position,
                    tf.LocalRotation() * was.rotation.Inverse() * now.rotation);
    m_Applied[i] = now;
  }
}

}  // namespace pf
