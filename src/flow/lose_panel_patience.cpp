#include "flow/lose_panel_patience.h"

#include "core/fields/type_builder.h"
#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/time.h"
#include "hud/tween_ui.h"

namespace pf {

PF_REGISTER_COMPONENT(LosePanelPatience, Component) {
  PF_FIELD(c_Tween);
  PF_FIELD(c_StillSpeed);
  PF_FIELD(c_MaxWait);
}

void LosePanelPatience::OnEnable() {
  if (!c_Tween.IsSet()) c_Tween = GetComponent<TweenUI>();
  m_ShownAt = Time::GameTime();
  m_Holding = true;
}

bool LosePanelPatience::PearlsStillFalling() {
  Owner().GetWorld().FindAllWithTag("2D_Boba", m_Pearls);
  const float still2 = c_StillSpeed * c_StillSpeed;
  for (SceneObject* o : m_Pearls) {
    const Rigidbody2D* body = o->GetComponent<Rigidbody2D>();
    if (!body) continue;
    Vec2 v = body->Velocity();
    if (v.x * v.x + v.y * v.y > still2) return true;
  }
  return false;
}

void LosePanelPatience::Update() {
  if (!m_Holding) return;
  TweenUI* tween = c_Tween.Get();
  if (!tween) {
    m_Holding = false;
    return;
  }
  const double elapsed = Time::GameTime() - m_ShownAt;
  if (elapsed + Time::DeltaTime() < tween->delay) return;  // its own delay first
  if (elapsed >= c_MaxWait || !PearlsStillFalling()) {
    m_Holding = false;  // the entrance set up last plays out
    return;
  }
  // Start the entrance again, to begin a moment from now: the panel stays
  // at its start, off screen, while the pearls fall.
  const float delay = tween->delay;
  tween->delay = 2 * Time::DeltaTime();
  tween->Animate();
  tween->delay = delay;
}

}  // namespace pf
