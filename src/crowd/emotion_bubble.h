#pragma once
// A crowd character's mood, shown as a picture in a bubble above its head.
// Every display object carries a TweenUI: activating it plays its entry
// animation, and its reverse animation plays the exit and then hides it. At
// start the character shows a wild emotion (help when it is in trouble, else
// hot or downcast); on a new follower it briefly shows happy or party and then
// clears the bubble. Scene content calls ReactToNewFollower and
// SetPersonOnFire; no component does.

#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/task/task.h"
#include "crowd/emotion_state.h"

namespace pf {

class SceneObject;
class Utility;

class EmotionBubble : public Component {
  PF_COMPONENT(EmotionBubble)
 public:
  EmotionState m_EmotionState = EmotionState::normal;  // set at start, not read
  Ref<SceneObject> c_Bubble;                           // the bubble panel (with a TweenUI)
  // The display objects, each with a TweenUI, by the emotion that shows it.
  Ref<SceneObject> c_Help;           // help: a call for help at start, shown without the bubble
  Ref<SceneObject> c_Hot;            // hot: a wild start emotion
  Ref<SceneObject> c_Downcast;       // downcast: a wild start emotion
  Ref<SceneObject> c_CloudWithRain;  // rainCloud (no reaction of the bubble shows it)
  Ref<SceneObject> c_StarStruck;     // starStruck: a soak reaction (nothing starts one yet)
  Ref<SceneObject> c_BlowKiss;       // blowKiss: a soak reaction (nothing starts one yet)
  Ref<SceneObject> c_HeartEyes;      // heartEyes: a soak reaction (nothing starts one yet)
  Ref<SceneObject> c_Happy;          // happy: a new follower's reaction
  Ref<SceneObject> c_Party;          // party: a new follower's reaction
  Ref<SceneObject> c_Angry;          // angry (no reaction of the bubble shows it)
  Ref<SceneObject> c_Anxious;        // anxious (no reaction of the bubble shows it)
  Ref<SceneObject> c_Crying;         // cryBig (no reaction of the bubble shows it)
  Ref<SceneObject> c_Terror;         // terror (no reaction of the bubble shows it)
  Ref<SceneObject> c_Confounded;     // confounded (no reaction of the bubble shows it)
  Ref<SceneObject> c_Rainbow;        // rainbowPowerup (no reaction of the bubble shows it)
  Ref<SceneObject> c_Lightning;      // lightningPowerup (no reaction of the bubble shows it)
  Ref<SceneObject> c_Death;          // shown by no emotion: only ever hidden
  Ref<Utility> util;                 // the game root's, found at start
  Ref<SceneObject> c_Player;
  int m_SoakCount = 0;
  bool m_SoakCoolDown = false;
  float m_SoakCoolTimer = 0;
  Vec3 m_MoverDestination{};
  float m_AnimationDuration = 0;
  // Configurable: any of them makes the start emotion help.
  bool m_OnRoof = false;         // on a roof: the start emotion is help
  bool m_IdleEmergency = false;  // in an emergency: the start emotion is help
  bool m_OnFire = false;         // on fire (also set by SetPersonOnFire): the start emotion is help

  static constexpr float c_SoakCoolTime = 5;
  static constexpr float c_SoakEmotionTime = 2;  // seconds a reaction stays before the bubble clears
  static constexpr int c_MaxSoakCount = 6;
  static constexpr float c_FleeTime = 4;
  static constexpr float c_FleeDistance = 50;
  static constexpr float c_ArrivedDistance = 15;
  static constexpr float c_WalkSpeed = 3.5f;
  static constexpr float c_FireSpeed = 8;
  float m_Speed = 0;

  void OnStart() override;

  // Starts one more new-follower reaction; reactions are not merged.
  void ReactToNewFollower();
  void SetPersonOnFire();
  bool SoakCoolDown() const { return m_SoakCoolDown; }
  void SetSoakCoolDown(bool value) { m_SoakCoolDown = value; }

  // The choices for a draw r from [0, 1].
  static EmotionState WildEmotionFor(float r);      // hot below 0.5, else downcast
  static EmotionState FollowerEmotionFor(float r);  // happy below 0.5, else party
  static EmotionState SoakEmotionFor(float r);      // starStruck, blowKiss, heartEyes at 0.33 and 0.66

 private:
  void SetEmotion(EmotionState _emotion);
  void TurnOffEmotionUI();
  void InitWildEmotion();
  EmotionState NewFollowerEmotion();
  EmotionState GetWildEmotion();
  EmotionState GetSoakEmotion();
  Task InitReactToNewFollower();
  Task InitSoakEmotion();
  void ManageCoolTime();
  void LookAt(Vec3 objectPosition);
  void DebugSphere();
  const Ref<SceneObject>* DisplayObjectFor(EmotionState emotion) const;
};

}  // namespace pf
