#pragma once
// The dress-up bar. The score lives in the hub; every change goes through
// UpdateScore here, which softens losses on a nearly empty bar, sharpens them
// on a more-than-half-full one, and turns the hub's score into the bar's fill
// (0 at c_MinFill, full at c_MaxFill). The fill picks the bar colour and,
// through the StatusManager beside it, the outfit stage. A score below zero
// ends the game.

#include <vector>

#include "core/math/color.h"
#include "core/object/component.h"
#include "core/object/handle.h"
#include "runner/status.h"

namespace pf {

class Image;
class SceneObject;
class StatusManager;
class UIManager;

class FillBar : public Component {
  PF_COMPONENT(FillBar)
 public:
  Ref<Image> c_FillBar;        // the bar; its fill amount (0 to 1) is the progress the outfit follows
  Color c_red{0, 0, 0, 0};     // bar colour below the Level2 fill
  Color c_orange{0, 0, 0, 0};  // bar colour from the Level2 fill
  Color c_blue{0, 0, 0, 0};    // bar colour from the Level3 fill
  Color c_green{0, 0, 0, 0};   // bar colour from the Level4 fill
  std::vector<Ref<SceneObject>> c_StatusLabels;  // one label per stage, by stage number (four)

  static constexpr float c_MinFill = 0;
  static constexpr float c_MaxFill = 1500000;
  static constexpr float c_StartScore = 50000;

  Ref<StatusManager> c_StatusManager;  // found at set-up
  Ref<UIManager> c_UIManager;          // found at set-up

  // Set-up: clothes and labels off, the hub's score at c_StartScore, then the
  // bar, colour and stage of that score.
  void OnLoadLevel();
  void UpdateScore(float change);
  float GetFillAmount() const;
  void SetStatusLabel(Status status, bool flag);
  void ManageColor();

  // The amount the hub is given: truncated toward zero, saturated at the int
  // range, NaN as 0.
  static int ToScoreChange(float amount);
};

}  // namespace pf
