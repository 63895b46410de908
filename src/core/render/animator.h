#pragma once
// The animator plays the states of an animation controller (see
// core/render/animation.h) on its object and the objects below it. Named
// triggers take the controller's transitions; a non-looping state goes to
// its exit state when its clip ends; changes of state cross-fade over the
// transition's blend time.
//
// Clips are offsets: the offset applied in the last frame is taken back
// before the next goes on, so physics or game code can move the same objects
// at the same time; deactivation takes the offsets back.

#include <string>
#include <string_view>
#include <vector>

#include "core/fields/field_types.h"
#include "core/object/component.h"
#include "core/render/animation.h"

namespace pf {

class Animator : public Component {
  PF_COMPONENT(Animator)
 public:
  AnimationRef controller;           // empty: the built-in whole-object clips
  std::string defaultClip = "Idle";  // the state it starts in (else the controller's default)
  float amplitude = 1;               // scales every offset
  float speed = 1;                   // scales clip time

  // Takes the transition `name` leads to from the current state. A trigger
  // the controller does not know is a warning and changes nothing; one it
  // knows but not from the current state changes nothing either.
  void SetTrigger(const std::string& name);

  const AnimationController& Controller() const;
  const std::string& CurrentState() const;
  const std::string& CurrentClip() const { return CurrentState(); }
  float ClipTime() const { return m_StateTime; }  // seconds into the current state's clip
  bool IsBlending() const { return m_BlendLength > 0; }
  // The object a track path names, or null when it is not below the animator.
  SceneObject* FindAnimatedObject(std::string_view path) const;

  void OnStart() override;
  void Update() override;
  void OnDisable() override;

 private:
  // Finds the object of each track of the controller, clears the poses and
  // enters the start state; runs once, at first use.
  void BindTracksAndStart();
  void EnterState(int state, float blend);
  void Apply(const std::vector<SlotPose>& pose);
  const AnimationController* m_Bound = nullptr;
  std::vector<Ref<SceneObject>> m_Targets;  // one per slot
  std::vector<SlotPose> m_Current;          // the pose before amplitude
  std::vector<SlotPose> m_From;             // the pose a cross-fade starts from
  std::vector<SlotPose> m_Applied;          // what sits on the transforms now
  std::vector<SlotPose> m_Scratch;
  int m_State = -1;
  float m_StateTime = 0;
  float m_BlendTime = 0;
  float m_BlendLength = 0;
};

}  // namespace pf
