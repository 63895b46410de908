/*
 * Applies score changes and keeps the bar's fill and colour in step with the score. The score
 * itself lives in the UIManager; the bar's fill is derived from it after each change, and that
 * fill in turn decides how hard the next loss hits. OnLoadLevel looks up the managers that
 * UpdateScore uses, so it has to run first.
 */
#include "runner/fill_bar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/fields/type_builder.h"
#include "core/object/scene_object.h"
#include "core/ui/ui.h"
#include "flow/ui_manager.h"
#include "runner/status_manager.h"
#include "services/lookup.h"

namespace pf {

PF_REGISTER_COMPONENT(FillBar, Component) {
  PF_FIELD(c_FillBar);
  PF_FIELD(c_red);
  PF_FIELD(c_orange);
  PF_FIELD(c_blue);
  PF_FIELD(c_green);
  PF_FIELD(c_StatusLabels);
  PF_METHOD(OnLoadLevel);
  PF_METHOD(UpdateScore);
}

namespace {

constexpr float kSoftLossBelow = 0.1f;  // fill under which a loss costs a tenth
constexpr float kSoftLossFactor = 0.1f;
constexpr float kHardLossAbove = 0.5f;  // fill over which a loss costs a third more
constexpr float kHardLossFactor = 1.33f;

}  // namespace

int FillBar::ToScoreChange(float amount) {
  // NaN fails both range checks below, and converting it to int is undefined.
  if (std::isnan(amount)) return 0;
  // Compared as doubles: INT_MAX is not a float, and a float just above it
  // would convert out of range.
  const double t = std::trunc(static_cast<double>(amount));
  if (t >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (t <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(t);
}

void FillBar::OnLoadLevel() {
  c_StatusManager = GetComponent<StatusManager>();
  c_UIManager = &RequireComponentWithTag<UIManager>("Canvas");
  c_StatusManager->TurnOffAllClothes();
  c_StatusManager->TurnOffLabels();
  c_UIManager->ResetScore(static_cast<int>(c_StartScore));
  // A zero change skips both loss factors and just redraws the bar from the score reset above.
  UpdateScore(0);
  c_StatusManager->SetupClothes();
}

void FillBar::UpdateScore(float change) {
  float amount = change;
  const float previousFill = GetFillAmount();
  // The fill before the change picks the factor: a change of -10 costs 1 at fill 0.05, 10 at 0.3
  // and 13 at 0.6 (13.3 truncated). At 0.05 a change of -5 becomes -0.5 and costs nothing.
  if (amount < 0 && previousFill < kSoftLossBelow) amount *= kSoftLossFactor;
  if (amount < 0 && previousFill > kHardLossAbove) amount *= kHardLossFactor;
  c_UIManager->UpdateScore(ToScoreChange(amount));

  float fill =
      std::min((static_cast<float>(c_UIManager->Score()) - c_MinFill) / (c_MaxFill - c_MinFill), 1.0f);
  if (fill < 0) {
    // Every change that leaves the score below zero ends the game again.
    c_UIManager->InitGameOver();
    fill = 0;
  }
  // Stored before ManageColor, which reads the fill back from the bar.
  c_FillBar->fillAmount = fill;
  ManageColor();
  c_StatusManager->UpdateClothes();
}

float FillBar::GetFillAmount() const { return c_FillBar->fillAmount; }

void FillBar::SetStatusLabel(Status status, bool flag) {
  const int index = static_cast<int>(status);
  if (index < 0 || index >= static_cast<int>(c_StatusLabels.size()))
    throw std::out_of_range("FillBar on " + Name() + ": no status label for stage " + std::to_string(index) +
                            " (c_StatusLabels holds " + std::to_string(c_StatusLabels.size()) + ")");
  c_StatusLabels[static_cast<size_t>(index)]->SetActive(flag);
}

void FillBar::ManageColor() {
  const StatusManager& status = *c_StatusManager;
  const float fill = GetFillAmount();
  Color color = c_green;
  // The first match wins, so the levels must ascend; a fill exactly on a level takes the higher
  // colour.
  if (fill < status.c_FillLevel2)
    color = c_red;
  else if (fill < status.c_FillLevel3)
    color = c_orange;
  else if (fill < status.c_FillLevel4)
    color = c_blue;
  c_FillBar->color = color;
}

}  // namespace pf
