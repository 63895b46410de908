/*
 * Checks the easing functions as pure maths, with no engine or scene. Some tests walk every kind
 * by its integer value to check names, end points and behaviour outside [0, 1]. Others compare
 * single samples with a table of known values, or scan a curve in small steps to check its shape.
 * Shake and Punch are the exception throughout, since they finish at 0 where the other kinds
 * finish at 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ui/tween.h"

namespace pf {
namespace {

Ease EaseAt(int i) { return static_cast<Ease>(i); }
bool IsWobble(Ease e) { return e == Ease::Shake || e == Ease::Punch; }

TEST(EaseCurves, EveryKindHasANameInDeclarationOrder) {
  // Ties the count to Punch being the last kind. Together with the three name checks, this catches
  // a kind added without its name or a name table out of step with the enum.
  ASSERT_EQ(kEaseCount, static_cast<int>(Ease::Punch) + 1);
  EXPECT_STREQ(kEaseNames[static_cast<int>(Ease::NotSet)], "NotSet");
  EXPECT_STREQ(kEaseNames[static_cast<int>(Ease::InOutElastic)], "InOutElastic");
  EXPECT_STREQ(kEaseNames[static_cast<int>(Ease::Punch)], "Punch");
}

TEST(EaseCurves, EveryKindStartsAtZeroAndEndsWhereItsCurveRests) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = EaseAt(i);
    SCOPED_TRACE(kEaseNames[i]);
    EXPECT_NEAR(EaseValue(e, 0), 0, 1e-6f);
    // Shake and punch wobble around the start and come back to it.
    EXPECT_NEAR(EaseValue(e, 1), IsWobble(e) ? 0 : 1, 1e-5f);
    // Outside [0, 1] the curve holds its end values.
    EXPECT_FLOAT_EQ(EaseValue(e, -0.5f), EaseValue(e, 0));
    EXPECT_FLOAT_EQ(EaseValue(e, 2), EaseValue(e, 1));
    // NaN fails every ordered comparison, so a clamp built from comparisons can let it through.
    // The curve has to give its start value instead.
    EXPECT_FLOAT_EQ(EaseValue(e, NAN), EaseValue(e, 0));
  }
}

TEST(EaseCurves, NotSetPlaysAsLinear) {
  // Twenty additions of 0.05 gather rounding error, so the bound lies slightly above 1 to keep the
  // last step in the loop.
  for (float t = 0; t <= 1.0001f; t += 0.05f) {
    EXPECT_FLOAT_EQ(EaseValue(Ease::NotSet, t), t);
    EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, t), t);
  }
}

struct MidPoint {
  Ease ease;
  float t;
  float value;
};

// Reference values of the standard closed forms.
const MidPoint kMidPoints[] = {
    {Ease::Linear, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.75f, 0.984375f},
    {Ease::InSine, 0.5f, 0.2928932f},
    {Ease::OutSine, 0.5f, 0.7071068f},
    {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InCirc, 0.5f, 0.1339746f},
    {Ease::OutCirc, 0.5f, 0.8660254f},
    {Ease::InOutCirc, 0.25f, 0.0669873f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutBounce, 0.25f, 0.4726563f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.0119694f},
};

// For example, InOutQuad at 0.25 is 2 × 0.25² = 0.125, and at 0.75 it is 1 - 2 × 0.25² = 0.875.
// The table is rounded to seven decimals at most, so the comparison needs a tolerance.
TEST(EaseCurves, MidPointsMatchTheStandardCurves) {
  for (const MidPoint& m : kMidPoints) {
    SCOPED_TRACE(std::string(kEaseNames[static_cast<int>(m.ease)]) + " at " + std::to_string(m.t));
    EXPECT_NEAR(EaseValue(m.ease, m.t), m.value, 2e-5f);
  }
}

TEST(EaseCurves, InOutCurvesPassThroughTheMiddle) {
  const Ease symmetric[] = {Ease::InOutQuad, Ease::InOutCubic,  Ease::InOutQuart, Ease::InOutQuint,
                            Ease::InOutSine, Ease::InOutExpo,   Ease::InOutCirc,  Ease::InOutBounce,
                            Ease::InOutBack, Ease::InOutElastic};
  // Point symmetry means that the values at t and 1 - t add up to 1. InOutQuad gives 0.18 at 0.3
  // and 0.82 at 0.7.
  for (Ease e : symmetric) {
    SCOPED_TRACE(kEaseNames[static_cast<int>(e)]);
    EXPECT_NEAR(EaseValue(e, 0.5f), 0.5f, 1e-5f);
    // And each is point-symmetric about it.
    EXPECT_NEAR(EaseValue(e, 0.3f) + EaseValue(e, 0.7f), 1, 1e-4f);
  }
}

TEST(EaseCurves, SpringOvershootsThenSettles) {
  float peak = 0;
  for (float t = 0; t <= 1; t += 0.01f) peak = std::max(peak, EaseValue(Ease::Spring, t));
  // The spring must pass its target by more than 5 %, yet be within 0.02 of it at t = 0.98.
  EXPECT_GT(peak, 1.05f);
  EXPECT_NEAR(EaseValue(Ease::Spring, 0.98f), 1, 0.02f);
}

TEST(EaseCurves, ShakeSwingsBothWaysAndDiesAway) {
  // Both extremes start at 0, so a curve that swings to one side only leaves the other at 0 and
  // fails.
  float lo = 0, hi = 0;
  for (float t = 0; t <= 1; t += 0.01f) {
    lo = std::min(lo, EaseValue(Ease::Shake, t));
    hi = std::max(hi, EaseValue(Ease::Shake, t));
  }
  EXPECT_GT(hi, 0.5f);
  EXPECT_LT(lo, -0.5f);
  // Later swings are smaller than the first.
  EXPECT_LT(std::fabs(EaseValue(Ease::Shake, 11 / 12.0f)), std::fabs(EaseValue(Ease::Shake, 1 / 12.0f)));
}

TEST(EaseCurves, PunchKicksTowardTheTargetFirst) {
  // The first extreme is a push toward `to`, the biggest of the ring-down.
  float first = EaseValue(Ease::Punch, 1 / 9.0f);
  EXPECT_GT(first, 0.6f);
  // The scan starts at 0.2, past the first kick at about 0.11, so that the kick is not compared
  // with itself. Absolute values make swings in both directions count.
  for (float t = 0.2f; t <= 1; t += 0.01f) EXPECT_LT(std::fabs(EaseValue(Ease::Punch, t)), first);
}

}  // namespace
}  // namespace pf
