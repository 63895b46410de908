#pragma once
// The win panel's row of stars. When the panel shows, the stars the level
// earned pop in one after another over their grey slots: each swells past
// its size with a twist and settles, and a ring bursts out behind it. The
// count may still be climbing while the last pearls land: a star they add
// pops in when it is earned. A best beaten shows "NEW BEST!" under the row.
// A scene that gives no stars (no LevelStars in it) shows c_NoStars instead.

#include <vector>

#include "core/object/component.h"
#include "core/object/handle.h"

namespace pf {

class Image;
class RectTransform;
class SceneObject;
class Text;

class StarReveal : public Component {
  PF_COMPONENT(StarReveal)
 public:
  std::vector<Ref<SceneObject>> c_Slots;    // the grey stars, left to right
  std::vector<Ref<RectTransform>> c_Stars;  // the gold stars over them
  std::vector<Ref<Image>> c_Rings;          // a ring behind each gold star (optional)
  Ref<SceneObject> c_NoStars;               // shown instead of the row (optional)
  Ref<SceneObject> c_NewBest;               // "NEW BEST!" (optional)
  float c_FirstDelay = 0.35f;               // seconds from the panel showing to the first star
  float c_Interval = 0.3f;                  // seconds between two stars
  float c_PopSeconds = 0.4f;                // real seconds a star takes to swell and settle
  float c_PopScale = 1.45f;                 // the largest a star swells to, times its size
  float c_RingSeconds = 0.5f;               // real seconds a ring takes to burst out and fade

  // Stars popped in since the panel showed.
  int Shown() const { return m_Shown; }
  // A star's scale t seconds after it began to pop: from 0 past c_PopScale
  // and back to 1, where it stays.
  float PopScaleAt(float t) const;

  void OnEnable() override;
  void Update() override;

 private:
  void Hide(size_t i);
  void Animate(size_t i, float t);
  void ShowRow(bool withStars);

  float m_Clock = 0;
  float m_NextAt = 0;
  int m_Shown = 0;
  bool m_HasStars = false;
  int m_BestBefore = 0;
  std::vector<float> m_PoppedAt;
};

}  // namespace pf
