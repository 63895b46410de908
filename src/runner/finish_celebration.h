#pragma once
// The finish is a moment to see: the runner glides onto the podium and
// dances. When the hub's win panel comes up on this course, this keeps it
// below the screen for `c_Seconds` and then slides it into its place, so the
// dance is seen before the panel covers it. The level is over as soon as the
// finish line says so; only the panel's arrival waits. When the course goes
// the panel is put back where it belongs (the game root outlives the course).

#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/ui/tween.h"

namespace pf {

class RectTransform;
class UIManager;

class FinishCelebration : public Component {
  PF_COMPONENT(FinishCelebration)
 public:
  // Configurable.
  float c_Seconds = 2.4f;       // the dance alone, before the panel moves
  float c_SlideSeconds = 0.4f;  // the panel's rise into place

  void OnStart() override;
  void LateUpdate() override;
  void OnDisable() override;

  // The win panel is held below the screen or still on its way in.
  bool PanelOnItsWay() const { return m_Slide.IsRunning(); }

  // How far below its place the panel waits, canvas units.
  static constexpr float kBelow = 2200;

 private:
  Ref<UIManager> c_UIManager;
  Ref<RectTransform> m_Panel;  // the win panel while this holds it
  Vec3 m_Home{};
  bool m_WasShown = false;
  TweenHandle m_Slide;
};

}  // namespace pf
