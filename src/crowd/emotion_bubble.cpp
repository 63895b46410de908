/*
 * Picks a mood for a character, by chance or from its trouble flags, and swaps the picture on
 * show. The start and both reaction tasks end in SetEmotion, which first sends the visible
 * pictures out and then brings in the new one, with or without the bubble. The random draws are
 * kept apart from the static functions that turn a draw into a mood, so a given draw has one fixed
 * result. The reactions are tasks that wait between showing a mood and clearing it.
 */
#include "crowd/emotion_bubble.h"

#include "core/fields/type_builder.h"
#include "core/math/quat.h"
#include "core/object/scene_object.h"
#include "core/random.h"
#include "core/render/primitives.h"
#include "core/time.h"
#include "hud/tween_ui.h"
#include "services/lookup.h"
#include "services/utility.h"

namespace pf {

PF_REGISTER_COMPONENT(EmotionBubble, Component) {
  PF_FIELD(c_Bubble);
  PF_FIELD(c_Help);
  PF_FIELD(c_Hot);
  PF_FIELD(c_Downcast);
  PF_FIELD(c_CloudWithRain);
  PF_FIELD(c_StarStruck);
  PF_FIELD(c_BlowKiss);
  PF_FIELD(c_HeartEyes);
  PF_FIELD(c_Happy);
  PF_FIELD(c_Party);
  PF_FIELD(c_Angry);
  PF_FIELD(c_Anxious);
  PF_FIELD(c_Crying);
  PF_FIELD(c_Terror);
  PF_FIELD(c_Confounded);
  PF_FIELD(c_Rainbow);
  PF_FIELD(c_Lightning);
  PF_FIELD(c_Death);
  PF_FIELD(m_OnRoof);
  PF_FIELD(m_IdleEmergency);
  PF_FIELD(m_OnFire);
  PF_METHOD(ReactToNewFollower);
  PF_METHOD(SetPersonOnFire);
  PF_PROPERTY(SoakCoolDown, SetSoakCoolDown);
}

void EmotionBubble::OnStart() {
  m_SoakCount = 0;
  m_EmotionState = EmotionState::normal;
  m_Speed = c_WalkSpeed;
  // Without the game root the character shows nothing.
  util = RequireWithTag("Canvas").GetComponent<Utility>();
  InitWildEmotion();
}

EmotionState EmotionBubble::WildEmotionFor(float r) {
  return r < 0.5f ? EmotionState::hot : EmotionState::downcast;
}

EmotionState EmotionBubble::FollowerEmotionFor(float r) {
  return r < 0.5f ? EmotionState::happy : EmotionState::party;
}

EmotionState EmotionBubble::SoakEmotionFor(float r) {
  if (r < 0.33f) return EmotionState::starStruck;
  if (r < 0.66f) return EmotionState::blowKiss;
  return EmotionState::heartEyes;
}

// The result points at this component's own field, so it is good only while the component lives.
// The moods help and normal have no entry because SetEmotion returns before it asks for them.
const Ref<SceneObject>* EmotionBubble::DisplayObjectFor(EmotionState emotion) const {
  switch (emotion) {
    case EmotionState::hot:
      return &c_Hot;
    case EmotionState::downcast:
      return &c_Downcast;
    case EmotionState::rainCloud:
      return &c_CloudWithRain;
    case EmotionState::starStruck:
      return &c_StarStruck;
    case EmotionState::blowKiss:
      return &c_BlowKiss;
    case EmotionState::heartEyes:
      return &c_HeartEyes;
    case EmotionState::party:
      return &c_Party;
    case EmotionState::happy:
      return &c_Happy;
    case EmotionState::angry:
      return &c_Angry;
    case EmotionState::anxious:
      return &c_Anxious;
    case EmotionState::confounded:
      return &c_Confounded;
    case EmotionState::terror:
      return &c_Terror;
    case EmotionState::cryBig:
      return &c_Crying;
    case EmotionState::rainbowPowerup:
      return &c_Rainbow;
    case EmotionState::lightningPowerup:
      return &c_Lightning;
    default:
      return nullptr;  // any other number shows the bubble alone
  }
}

void EmotionBubble::SetEmotion(EmotionState _emotion) {
  // This has to come before anything is activated: run afterwards, it would find the new picture
  // active and play its exit at once.
  TurnOffEmotionUI();
  if (_emotion == EmotionState::help) {
    c_Help->SetActive(true);  // help shows without the bubble
    return;
  }
  if (_emotion == EmotionState::normal) {
    Require(c_Bubble->GetComponent<TweenUI>()).ReverseAnimation();
    return;
  }
  c_Bubble->SetActive(true);
  if (const Ref<SceneObject>* display = DisplayObjectFor(_emotion)) (*display)->SetActive(true);
}

void EmotionBubble::TurnOffEmotionUI() {
  // Every display object that is itself active plays its exit; the bubble is
  // left to SetEmotion.
  const Ref<SceneObject>* displays[] = {
      &c_Help,      &c_Hot,     &c_Downcast, &c_CloudWithRain, &c_StarStruck, &c_BlowKiss,
      &c_HeartEyes, &c_Happy,   &c_Party,    &c_Confounded,    &c_Angry,      &c_Terror,
      &c_Crying,    &c_Anxious, &c_Rainbow,  &c_Lightning,     &c_Death};
  // Each handle is dereferenced even when its picture is hidden, so scene content has to fill in
  // all of them, c_Death included, although no mood maps to that one.
  for (const Ref<SceneObject>* display : displays) {
    SceneObject& object = **display;
    if (object.ActiveSelf()) Require(object.GetComponent<TweenUI>()).ReverseAnimation();
  }
}

void EmotionBubble::InitWildEmotion() {
  if (m_OnRoof || m_IdleEmergency || m_OnFire) {
    SetEmotion(EmotionState::help);
    return;
  }
  SetEmotion(GetWildEmotion());
}

EmotionState EmotionBubble::GetWildEmotion() { return WildEmotionFor(Random::Range(0.0f, 1.0f)); }

EmotionState EmotionBubble::NewFollowerEmotion() { return FollowerEmotionFor(Random::Range(0.0f, 1.0f)); }

EmotionState EmotionBubble::GetSoakEmotion() { return SoakEmotionFor(Random::Range(0.0f, 1.0f)); }

void EmotionBubble::ReactToNewFollower() { StartTask(InitReactToNewFollower()); }

// Only the flag changes. InitWildEmotion reads it at start, so a call after that leaves the
// picture as it is.
void EmotionBubble::SetPersonOnFire() { m_OnFire = true; }

Task EmotionBubble::InitReactToNewFollower() {
  // The random wait keeps characters told at the same moment from reacting in step. With the two
  // seconds of c_SoakEmotionTime, the bubble clears 2 to 2.5 seconds after the call.
  co_await WaitSeconds(Random::Range(0.0f, 0.5f));
  SetEmotion(NewFollowerEmotion());
  co_await WaitSeconds(c_SoakEmotionTime);
  SetEmotion(EmotionState::normal);
}

Task EmotionBubble::InitSoakEmotion() {
  SetEmotion(GetSoakEmotion());
  co_await WaitSeconds(c_SoakEmotionTime);
  SetEmotion(EmotionState::normal);
}

void EmotionBubble::ManageCoolTime() {
  if (!m_SoakCoolDown) return;
  // The timer runs only while the flag is up. If the flag is raised with the timer at 0, the next
  // call takes it down again.
  m_SoakCoolTimer -= Time::DeltaTime();
  if (m_SoakCoolTimer <= 0) m_SoakCoolDown = false;
}

void EmotionBubble::LookAt(Vec3 objectPosition) {
  Vec3 own = GetTransform().Position();
  // Taking the character's own height keeps the turn level, so it does not tilt toward a higher or
  // lower target.
  Vec3 target{objectPosition.x, own.y, objectPosition.z};
  // The bound is on the squared length, so it stands for a distance of 0.00001. A target straight
  // above or below also ends here.
  if ((target - own).SqrLength() < 1e-10f) return;  // no direction to face
  GetTransform().SetRotation(Quat::LookRotation(target - own, Vec3::Up()));
}

void EmotionBubble::DebugSphere() {
  if (SceneObject* sphere = CreatePrimitive(PrimitiveMesh::Sphere))
    sphere->GetTransform().SetPosition(m_MoverDestination);
}

}  // namespace pf
