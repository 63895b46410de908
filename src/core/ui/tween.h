#pragma once
// Tweens: move a UI element's anchored position, scale an object. They run on
// scaled game time (a hit pause freezes them) unless set to real time. A new
// tween of the same property of the same element replaces the running one.
//
// Timing (docs/ui.md): the frame loop calls Tween::AdvanceAll(scaled dt) once
// per frame, after the frame's timed waits. A tween first waits out its
// delay; on the step that crosses the delay it takes the property's value at
// that moment as its start, and from then on sets
//   value = start + (to - start) * EaseValue(ease, elapsed / duration).
// On the step that reaches the end of its last loop it sets the end value,
// finishes and then calls its completion handler. A tween whose target is
// destroyed ends quietly (no completion). Tween records are pooled: starting
// and advancing tweens in steady play does not touch the heap.

#include <cstdint>
#include <functional>

#include "core/math/vector.h"

namespace pf {

class RectTransform;
class SceneObject;

// "NotSet" (none chosen) plays as Linear.
enum class Ease : int32_t {
  NotSet,
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBounce,
  OutBounce,
  InOutBounce,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  Spring,
  Shake,
  Punch,
};

// Every name of Ease in declaration order, for an enum field in a component's
// registration: PF_ENUM(easeType, PF_EASE_NAMES);
#define PF_EASE_NAMES                                                                                       \
  "NotSet", "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic", "InQuart",     \
      "OutQuart", "InOutQuart", "InQuint", "OutQuint", "InOutQuint", "InSine", "OutSine", "InOutSine",      \
      "InExpo", "OutExpo", "InOutExpo", "InCirc", "OutCirc", "InOutCirc", "InBounce", "OutBounce",          \
      "InOutBounce", "InBack", "OutBack", "InOutBack", "InElastic", "OutElastic", "InOutElastic", "Spring", \
      "Shake", "Punch"
extern const char* const kEaseNames[];
extern const int kEaseCount;

// The ease curve at t (clamped to [0, 1]). Linear and the in/out curves go
// from 0 to 1 (back and elastic overshoot on the way); Spring settles at 1
// with an overshoot; Shake and Punch start and end at 0: they add a decaying
// wobble of amplitude (to - start) around the start value. Shake swings both
// ways three times; Punch kicks out toward `to` first and rings down.
float EaseValue(Ease ease, float t);

// How a tween with more than one loop repeats: Restart jumps back to the
// start value for every loop; Yoyo plays every other loop backwards.
enum class LoopType : int32_t { Restart, Yoyo };

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(uint32_t slot, uint32_t gen) : m_Slot(slot), m_Gen(gen) {}
  // True from the start until the tween finished, was replaced or cancelled.
  bool IsRunning() const;
  // Both act on a running tween only; set them right after starting it.
  TweenHandle& SetDelay(float seconds);  // negative reads as 0
  TweenHandle& SetEase(Ease ease);
  // Plays `loops` times (1 by default; -1 or less forever). The delay comes
  // once, before the first loop. A tween of zero duration ends at once.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Runs on real time: hit pauses and slow motion do not hold it back.
  TweenHandle& SetUnscaled(bool unscaled = true);
  // Called once when the tween reaches its end, after the frame's tweens have
  // advanced; not when it is replaced, cancelled or its target goes away. A
  // handler that throws is reported on the error channel.
  TweenHandle& OnComplete(std::function<void()> handler);
  void Cancel();  // stops where it is; no effect when not running
  explicit operator bool() const { return IsRunning(); }
  bool operator==(const TweenHandle&) const = default;

 private:
  uint32_t m_Slot = 0, m_Gen = 0;
};

class Tween {
 public:
  // From the element's anchored position (when the delay has passed) to `to`
  // (x, y; z the depth).
  static TweenHandle MoveAnchored(RectTransform& element, Vec3 to, float duration);
  // From the object's local scale (when the delay has passed) to `to`.
  static TweenHandle Scale(SceneObject& object, Vec3 to, float duration);
  static int RunningCount();
  // Advances every tween by the scaled frame time, real-time tweens by the
  // real frame time (frame loop only; the first form reads the real frame
  // time from the clock).
  static void AdvanceAll(float scaledDt);
  static void AdvanceAll(float scaledDt, float realDt);
  static void CancelAll();
  // No tween running, as a fresh run finds it (core/class_state.h).
  static void ResetClassState() { CancelAll(); }
};

}  // namespace pf
