// Props that move by themselves: sliding gates in each direction, spinning
// gates with counter-spin, steady spinners, the bob and the wing flap, each
// followed over time on a one-object scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math/mathf.h"
#include "core/math/quat.h"
#include "core/time.h"
#include "props/object_move.h"
#include "props/props_fixture.h"
#include "props/wing_flap.h"

namespace pf::test {
namespace {

// Signed angle of a rotation about z in (-180, 180], for rotations about z only.
float AngleAboutZ(const Transform& tf) {
  float a = tf.EulerAngles().z;
  return a > 180 ? a - 360 : a;
}

struct SlideCase {
  const char* name;
  const char* flag;      // the mode flag set on the gate
  const char* minField;  // fraction fields
  const char* maxField;
  bool vertical;
  float first;  // coordinate at the first frame
  float far;    // coordinate the first sweep ends at
};

class SlideTest : public PropsTest, public ::testing::WithParamInterface<SlideCase> {};

// Fractions 0.25 and 0.75 of the spans y 2.6 … 15.2 and x −7.2 … 6.3.
const SlideCase kSlides[] = {
    {"Up", "c_MoveUp", "c_MinHeight", "c_MaxHeight", true, 5.75f, 12.05f},
    {"Down", "c_MoveDown", "c_MinHeight", "c_MaxHeight", true, 12.05f, 5.75f},
    {"Right", "c_MoveRight", "c_MinRight", "c_MaxRight", false, -3.825f, 2.925f},
    {"Left", "c_MoveLeft", "c_MinRight", "c_MaxRight", false, 2.925f, -3.825f},
};

TEST_P(SlideTest, SweepsToTheFarLimitInAboutASecondAndBackKeepingTheOtherCoordinates) {
  const SlideCase& c = GetParam();
  Load({WithComponent(
      "Gate",
      {{"type", "ObjectMove"}, {"c_Speed", 1}, {c.flag, true}, {c.minField, 0.25}, {c.maxField, 0.75}},
      {1.5, 4, 2})});
  std::vector<float> track;
  for (int i = 0; i < 130; ++i) {
    game->RunFrames(1);
    Vec3 p = Tf("Gate").Position();
    track.push_back(c.vertical ? p.y : p.x);
    if (c.vertical) {
      EXPECT_FLOAT_EQ(p.x, 1.5f);
    } else {
      EXPECT_FLOAT_EQ(p.y, 4);
    }
    EXPECT_FLOAT_EQ(p.z, 2);
  }
  EXPECT_FLOAT_EQ(track[0], c.first);
  // The frame after the reversal sits exactly on the far limit.
  float dir = c.far > c.first ? 1.0f : -1.0f;
  auto reached = dir > 0 ? std::max_element(track.begin(), track.begin() + 100)
                         : std::min_element(track.begin(), track.begin() + 100);
  int reversal = static_cast<int>(reached - track.begin());
  EXPECT_NEAR(*reached, c.far, 1e-4f);
  EXPECT_NEAR(reversal, 61, 1);
  for (int i = 1; i <= reversal; ++i) EXPECT_GT((track[i] - track[i - 1]) * dir, 0) << "frame " << i;
  for (int i = reversal + 1; i < 120; ++i) EXPECT_LT((track[i] - track[i - 1]) * dir, 0) << "frame " << i;
  // Half-way through the sweep back it is half-way between the limits.
  EXPECT_NEAR(track[reversal + 30], (c.first + c.far) / 2, 0.2f);
  EXPECT_NEAR(*std::min_element(track.begin(), track.end()), std::min(c.first, c.far), 1e-4f);
  EXPECT_NEAR(*std::max_element(track.begin(), track.end()), std::max(c.first, c.far), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, SlideTest, ::testing::ValuesIn(kSlides),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropsTest, ASlidingGateWithNoSpeedStaysOnItsFirstLimit) {
  Load({WithComponent("Gate", {{"type", "ObjectMove"}, {"c_MoveUp", true}, {"c_MaxHeight", 1}}, {3, 9, 0})});
  game->RunSeconds(2);
  EXPECT_EQ(Tf("Gate").Position(), (Vec3{3, 2.6f, 0}));
}

TEST_F(PropsTest, TheFirstModeFlagWinsAndSpinRightStillNegatesTheRate) {
  // Up beats right and spin: the gate only slides in y, the spun part stays.
  Load({WithComponent("Gate",
                      {{"type", "ObjectMove"},
                       {"c_Speed", 1},
                       {"c_MoveUp", true},
                       {"c_MoveRight", true},
                       {"c_MaxHeight", 1},
                       {"c_MaxRight", 1},
                       {"c_SpinRight", true},
                       {"c_GateToRotate", {{"ref", "Part"}}}},
                      {3, 9, 0}),
        {{"id", "Part"}, {"name", "Part"}}});
  game->RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(Tf("Gate").Position().x, 3);
  EXPECT_GT(Tf("Gate").Position().y, 2.6f);
  EXPECT_NEAR(AngleAboutZ(Tf("Part")), 0, 1e-4f);
  EXPECT_FLOAT_EQ(Obj("Gate").GetComponent<ObjectMove>()->c_RotationSpeed, 250);
}

struct SpinCase {
  const char* name;
  const char* flag;
  float degreesPerSecond;  // of the gate; the counter part turns the other way
};

class SpinTest : public PropsTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinTest, SpinsTheGateAboutItsOwnZAndTheCounterPartTheOtherWay) {
  const SpinCase& c = GetParam();
  Load({WithComponent("Gate", {{"type", "ObjectMove"},
                               {c.flag, true},
                               {"c_GateToRotate", {{"ref", "Blade"}}},
                               {"c_CounterRotate", {{"ref", "Hub"}}}}),
        // Tipped forward: its own z is not the world's, and the spin follows its own.
        {{"id", "Blade"}, {"name", "Blade"}, {"rotation", {30, 0, 0}}},
        {{"id", "Hub"}, {"name", "Hub"}}});
  Quat bladeStart = Tf("Blade").Rotation();
  game->RunSeconds(0.4f);  // 24 frames
  float angle = c.degreesPerSecond * 0.4f;
  EXPECT_LT(Angle(Tf("Blade").Rotation(), bladeStart * Quat::Euler(0, 0, angle)), 0.05f);
  EXPECT_NEAR(AngleAboutZ(Tf("Hub")), -angle, 0.05f);
  EXPECT_TRUE(game->Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Directions, SpinTest,
                         ::testing::Values(SpinCase{"Right", "c_SpinRight", 250},
                                           SpinCase{"Left", "c_SpinLeft", -250}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropsTest, ASpinningGateWithoutCounterPartSpinsAloneAndOneWithoutGateIsReported) {
  Load({WithComponent("Gate",
                      {{"type", "ObjectMove"}, {"c_SpinLeft", true}, {"c_GateToRotate", {{"ref", "Blade"}}}}),
        {{"id", "Blade"}, {"name", "Blade"}},
        WithComponent("Broken", {{"type", "ObjectMove"}, {"c_SpinLeft", true}}),
        WithComponent("Spinner", {{"type", "Rotate"}, {"speed", 100}})});
  game->RunSeconds(0.5f);
  EXPECT_NEAR(AngleAboutZ(Tf("Blade")), -125, 0.05f);
  EXPECT_NEAR(AngleAboutZ(Tf("Spinner")), 50, 0.05f);  // the rest of the scene runs on
  ASSERT_FALSE(game->Errors().empty());
  EXPECT_NE(game->Errors().front().find("ObjectMove"), std::string::npos) << game->Errors().front();
}

struct RateCase {
  const char* name;
  const char* type;
  json fields;
  float frameTime;
};

class SpinnerTest : public PropsTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(SpinnerTest, TurnsMinus250DegreesAboutZPerSecondWhateverTheFrameRate) {
  const RateCase& c = GetParam();
  NewGame(c.frameTime);
  json component = c.fields;
  component["type"] = c.type;
  Load({WithComponent("Spinner", component)});
  game->RunFrames(static_cast<int>(std::lround(0.5f / c.frameTime)));
  EXPECT_NEAR(AngleAboutZ(Tf("Spinner")), -125, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpinnerTest,
                         ::testing::Values(RateCase{"RotateDefaultAt60", "Rotate", json::object(), 1.0f / 60},
                                           RateCase{"RotateDefaultAt30", "Rotate", json::object(), 1.0f / 30},
                                           RateCase{"PropellerAt60", "Propeller", json::object(), 1.0f / 60},
                                           RateCase{"PropellerAt20", "Propeller", json::object(), 1.0f / 20}),
                         [](const auto& info) { return std::string(info.param.name); });

class BobTest : public PropsTest, public ::testing::WithParamInterface<float> {};

// The sine is added to the height each frame, so the bob's size follows the
// frame rate: 0.12 peak to peak at 60 frames per second, 0.06 at 30.
TEST_P(BobTest, BobsAbovePeriodOfAboutOnePointTwoSixSecondsSizedByTheFrameRate) {
  float fps = GetParam();
  NewGame(1 / fps);
  Load({WithComponent("Balloon", {{"type", "SinFloat"}}, {2, 5, 1})});
  float lo = 5, hi = 5;
  int frames = static_cast<int>(std::lround(2 * kPi / 5 * fps));
  for (int i = 0; i < frames; ++i) {
    game->RunFrames(1);
    Vec3 p = Tf("Balloon").Position();
    ASSERT_FLOAT_EQ(p.x, 2);
    ASSERT_FLOAT_EQ(p.z, 1);
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
  }
  EXPECT_NEAR(hi - lo, 0.12f * fps / 60, 0.01f);
  EXPECT_GT(lo, 5 - 0.01f);                           // it rises and comes back
  EXPECT_NEAR(Tf("Balloon").Position().y, 5, 0.01f);  // after one period
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BobTest, ::testing::Values(60.0f, 30.0f));

class WingTest : public PropsTest {
 protected:
  void Build(bool withRightWing = true) {
    json flap = {{"type", "WingFlap"}, {"leftWing", {{"ref", "Left"}}}};
    if (withRightWing) flap["rightWing"] = {{"ref", "Right"}};
    Load({{{"id", "Bird"},
           {"name", "Bird"},
           {"rotation", {0, 40, 0}},
           {"components", {flap}},
           {"children", {{{"id", "Left"}, {"name", "Left"}}, {{"id", "Right"}, {"name", "Right"}}}}}});
  }
  Quat Local(const char* name) { return Tf(name).LocalRotation(); }
};

TEST_F(WingTest, AtGameTimeZeroBothWingsLieAtNinetyDegrees) {
  Build();
  ASSERT_EQ(Time::GameTime(), 0);
  Obj("Bird").GetComponent<WingFlap>()->FlapWings();
  EXPECT_LT(Angle(Local("Left"), Quat::Euler(90, 0, 0)), 0.01f);
  EXPECT_LT(Angle(Local("Right"), Quat::Euler(90, 0, 0)), 0.01f);
}

TEST_F(WingTest, WingsSwingMirroredOnTheSineOfGameTime) {
  Build();
  for (int i = 0; i < 20; ++i) {
    game->RunFrames(1);
    float s = std::sin(static_cast<float>(Time::GameTime()) * 30);
    ASSERT_LT(Angle(Local("Left"), Quat::Euler(90, 20 * s, 0)), 0.01f) << "frame " << i;
    ASSERT_LT(Angle(Local("Right"), Quat::Euler(90, -20 * s, 0)), 0.01f) << "frame " << i;
  }
}

TEST_F(WingTest, AMissingWingIsReported) {
  Build(false);
  game->RunFrames(2);
  EXPECT_FALSE(game->Errors().empty());
}

}  // namespace
}  // namespace pf::test
