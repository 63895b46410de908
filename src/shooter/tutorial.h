#pragma once
// The tutorial hand: moves a pointing-hand image every frame along one of
// two paths, or leaves it still.
//   joystick  a figure-eight lying on its side around the hand's start point,
//             timed from the level load (one horizontal swing per two
//             vertical ones), xScale/yScale wide and high
//   slide     back and forth along the parent's x from -265 to 225 at y -33;
//             the progress `t` is shared by every slide hand and carries on
//             from level to level
//   tap       the hand stays where the scene put it
// The hand animates whenever its object is active: showing and hiding it is
// up to the scene (a start panel that hides at the first tap).

#include <cstdint>

#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class RectTransform;

enum class TutorialType : int32_t { joystick = 0, slide = 1, tap = 2 };

class Tutorial : public Component {
  PF_COMPONENT(Tutorial)
 public:
  // Configurable.
  TutorialType c_TutorialType = TutorialType::joystick;  // the hand's path: figure-eight, slide or still
  Ref<RectTransform> c_Hand;                             // the pointing-hand image that is moved
  float speed = 1;   // figure-eight: radians per second of the up-down swing; slide: sweeps per second
  float xScale = 1;  // figure-eight half-width, world units
  float yScale = 1;  // figure-eight half-height, world units

  // The slide's ends (local x in the hand's parent); swapped at every turn.
  float minimum = -265;
  float maximum = 225;
  static constexpr float yValue = -33;
  // Slide progress 0..1, shared by every Tutorial; 0 when the program starts.
  static float t;
  // Puts the class-level state back as a fresh run finds it (core/class_state.h).
  static void ResetClassState();

  Vec3 startPos{};  // world position of the hand when the component started
  bool tutorialActive = false;

  bool TutorialActive() const { return tutorialActive; }
  void SetTutorialActive(bool active) { tutorialActive = active; }

  void OnStart() override;
  void Update() override;

 private:
  void Joystick();
  void Slide();
};

}  // namespace pf
