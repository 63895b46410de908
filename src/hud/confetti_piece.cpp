/*
 * Runs a piece's fall as a task that waits for the TweenUI burst to end, then moves the rect and
 * fades the image frame by frame. OnEnable resets what the last fall left behind and starts the
 * task anew.
 */
#include "hud/confetti_piece.h"

#include <algorithm>
#include <cmath>

#include "core/fields/type_builder.h"
#include "core/time.h"
#include "core/ui/ui.h"
#include "hud/tween_ui.h"
#include "services/lookup.h"

namespace pf {

PF_REGISTER_COMPONENT(ConfettiPiece, Component) {
  PF_FIELD(c_Gravity);
  PF_FIELD(c_PopSpeed);
  PF_FIELD(c_DriftSpeed);
  PF_FIELD(c_FallTime);
}

void ConfettiPiece::OnCreate() {
  c_Image = GetComponent<Image>();
  c_Rect = GetComponent<RectTransform>();
  c_Burst = GetComponent<TweenUI>();
  // Kept from creation, because a finished fall leaves the image's alpha at 0.
  if (c_Image) m_Alpha = c_Image->color.a;
}

void ConfettiPiece::OnEnable() {
  // The burst's tween starts from its own OnEnable; the fall waits for it.
  m_Cleared = false;
  if (c_Image) {
    c_Image->color.a = m_Alpha;
    c_Image->SetEnabled(true);
  }
  StartTask(Fall());
}

Task ConfettiPiece::Fall() {
  TweenUI* burst = c_Burst.Get();
  // Gives the tween a frame to start; otherwise IsRunning could still be false and the fall would
  // begin too early.
  co_await WaitNextFrame();
  while (burst && burst->_tweenObject.IsRunning()) co_await WaitNextFrame();
  Image& image = Require(c_Image.Get());
  RectTransform& rect = Require(c_Rect.Get());
  // On outward, the way the burst threw it.
  Vec2 out = burst ? Vec2{burst->to.x - burst->from.x, burst->to.y - burst->from.y} : Vec2{0, 0};
  const float length = std::sqrt(out.x * out.x + out.y * out.y);
  // Only the sideways part of the direction counts: a burst along (30, 40) has length 50, so x
  // starts at 30 / 50 * 140 = 84. Zero length gives no drift.
  Vec2 velocity{length > 0 ? out.x / length * c_DriftSpeed : 0, c_PopSpeed};
  for (float t = 0; t < c_FallTime; t += Time::DeltaTime()) {
    const float dt = Time::DeltaTime();
    velocity.y -= c_Gravity * dt;
    Vec2 p = rect.AnchoredPosition();
    rect.SetAnchoredPosition({p.x + velocity.x * dt, p.y + velocity.y * dt});
    image.color.a = m_Alpha * std::clamp(1 - t / c_FallTime, 0.0f, 1.0f);
    co_await WaitNextFrame();
  }
  image.color.a = 0;
  image.SetEnabled(false);
  m_Cleared = true;
}

}  // namespace pf
