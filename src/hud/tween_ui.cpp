#include "hud/tween_ui.h"

#include <utility>

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/ui/ui.h"
#include "services/lookup.h"

namespace pf {

PF_REGISTER_COMPONENT(TweenUI, Component) {
  PF_ENUM(ui_animation, "move", "scale");
  PF_ENUM(easeType, PF_EASE_NAMES);
  PF_FIELD(duration);
  PF_FIELD(delay);
  PF_FIELD(startPositionOffset);
  PF_FIELD(from);
  PF_FIELD(to);
  PF_METHOD(Animate);
  PF_METHOD(Move);
  PF_METHOD(Scale);
  PF_METHOD(ReverseAnimation);
  PF_METHOD(ReverseMove);
  PF_METHOD(ReverseScale);
  PF_METHOD(SwapDirection);
}

PF_REGISTER_COMPONENT(SelfDestruct, Component) { PF_FIELD(c_TweenUI); }

void TweenUI::OnEnable() { Animate(); }

void TweenUI::Animate() {
  if (ui_animation == UIAnimation::scale)
    Scale();
  else
    Move();
  _tweenObject.SetDelay(delay).SetEase(easeType);
}

void TweenUI::Move() {
  RectTransform& rect = Require(GetComponent<RectTransform>());
  // Jump to the start point; the anchored depth stays where it is.
  rect.SetAnchoredPosition({from.x, from.y});
  _tweenObject = Tween::MoveAnchored(rect, to, duration);
}

void TweenUI::Scale() {
  if (startPositionOffset) GetTransform().SetLocalScale(from);
  // Without the offset the entry grows from whatever scale the element has:
  // zero after an exit, so a re-shown element pops in from nothing.
  _tweenObject = Tween::Scale(Owner(), to, duration);
}

void TweenUI::ReverseAnimation() {
  if (ui_animation == UIAnimation::scale)
    ReverseScale();
  else
    ReverseMove();
  _tweenObject.SetDelay(delay).SetEase(easeType);
  // The end task waits `duration` alone: with a delay the element leaves
  // before its exit tween has finished.
  if (Owner().ActiveInHierarchy()) StartTask(EndAnimation());
}

void TweenUI::ReverseMove() {
  _tweenObject = Tween::MoveAnchored(Require(GetComponent<RectTransform>()), from, duration);
}

void TweenUI::ReverseScale() { _tweenObject = Tween::Scale(Owner(), Vec3{0, 0, 0}, duration); }

void TweenUI::SwapDirection() { std::swap(from, to); }

Task TweenUI::EndAnimation() {
  co_await WaitSeconds(duration);
  Owner().SetActive(false);
}

void SelfDestruct::OnEnable() { StartTask(Timer()); }

Task SelfDestruct::Timer() {
  co_await WaitSeconds(0.5f);
  c_TweenUI->ReverseAnimation();
}

}  // namespace pf
