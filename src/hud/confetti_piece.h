#pragma once
// One piece of the confetti a UI card bursts when it shows (the win panel's):
// the piece's own TweenUI flies it out from the burst's middle; then it falls
// away under gravity, drifting on outward, and fades out over c_FallTime, so
// the burst finishes and clears instead of standing in a ring over the card's
// text. Showing the card again bursts it again.

#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/task/task.h"

namespace pf {

class Image;
class RectTransform;
class TweenUI;

class ConfettiPiece : public Component {
  PF_COMPONENT(ConfettiPiece)
 public:
  float c_Gravity = 2600;    // canvas units per second², downward
  float c_PopSpeed = 260;    // upward speed as the fall begins, canvas units per second
  float c_DriftSpeed = 140;  // onward along the burst's direction, canvas units per second
  float c_FallTime = 1.1f;   // scaled seconds from the end of the burst to gone

  void OnCreate() override;
  void OnEnable() override;
  // The piece has fallen and faded away.
  bool Cleared() const { return m_Cleared; }

 private:
  Task Fall();

  Ref<Image> c_Image;
  Ref<RectTransform> c_Rect;
  Ref<TweenUI> c_Burst;
  float m_Alpha = 1;
  bool m_Cleared = false;
};

}  // namespace pf
