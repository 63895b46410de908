#pragma once
// Animates one UI element in and out. Activating the element plays the entry
// tween (a move from `from` to `to` in anchored coordinates, or a scale to
// `to`); ReverseAnimation() plays the matching exit tween and deactivates the
// element `duration` scaled seconds later. SelfDestruct asks for the exit on
// its own, 0.5 scaled seconds after each activation.

#include <cstdint>

#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/task/task.h"
#include "core/ui/tween.h"

namespace pf {

enum class UIAnimation : int32_t { move = 0, scale = 1 };

class TweenUI : public Component {
  PF_COMPONENT(TweenUI)
 public:
  UIAnimation ui_animation = UIAnimation::move;  // which pair plays: a move or a scale, in and out
  Ease easeType = Ease::NotSet;                  // none chosen plays as linear
  float duration = 0;                // each tween's length (scaled s); the exit deactivates after it
  float delay = 0;                   // scaled seconds before each tween starts moving
  bool startPositionOffset = false;  // scale only: start the entry from `from`
  Vec3 from{};  // move: the entry's start, the exit's end (anchored); scale: the entry's start, if offset
  Vec3 to{};    // move: end of the entry (anchored position); scale: the entry's end scale

  TweenHandle _tweenObject;  // the tween started last

  void OnEnable() override;

  void Animate();
  void Move();
  void Scale();
  void ReverseAnimation();
  void ReverseMove();
  void ReverseScale();
  void SwapDirection();

 private:
  Task EndAnimation();
};

class SelfDestruct : public Component {
  PF_COMPONENT(SelfDestruct)
 public:
  Ref<TweenUI> c_TweenUI;  // the tween whose exit plays 0.5 scaled seconds after each activation

  void OnEnable() override;

 private:
  Task Timer();
};

}  // namespace pf
