#pragma once
// Tweens: move a UI element's anchored position, scale an object. They run on
// scaled game time (a hit pause freezes them). A new tween of the same
// property of the same element replaces the running one.

#include <cstdint>

#include "core/math/vector.h"

namespace pf {

class RectTransform;
class SceneObject;

// "NotSet" (none chosen) plays as Linear.
enum class Ease : int32_t {
  NotSet,
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBounce, OutBounce, InOutBounce,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  Spring,
  Shake,
  Punch,
};
// Every name of Ease in declaration order, for scene files.
extern const char* const kEaseNames[];
extern const int kEaseCount;

// The ease curve at t in [0, 1]. Linear and the in/out curves go from 0 to 1;
// Spring settles at 1 with an overshoot; Shake and Punch start and end at 0
// (they add a decaying wobble around the start value).
float EaseValue(Ease ease, float t);

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(uint32_t slot, uint32_t gen) : m_Slot(slot), m_Gen(gen) {}
  bool IsRunning() const;
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetEase(Ease ease);
  void Cancel();
  explicit operator bool() const { return IsRunning(); }

 private:
  uint32_t m_Slot = 0, m_Gen = 0;
};

class Tween {
 public:
  // From the element's current anchored position to `to` (x, y; z the depth).
  static TweenHandle MoveAnchored(RectTransform& element, Vec3 to, float duration);
  // From the object's current local scale to `to`.
  static TweenHandle Scale(SceneObject& object, Vec3 to, float duration);
  static int RunningCount();
  // Advances every tween by the scaled frame time (frame loop only).
  static void AdvanceAll(float scaledDt);
  static void CancelAll();
};

}  // namespace pf
