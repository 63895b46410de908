// Tutorial hand: the figure-eight around the start point, the slide and its
// turn, the still tap hand, a frozen clock, and the shared slide progress.

#include "shooter/tutorial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>

#include "core/time.h"
#include "core/ui/ui.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

using nlohmann::json;

class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetClassState(); }
  void TearDown() override { ResetClassState(); }
  // A screen canvas with a panel (moved off centre, so local and world
  // positions differ) holding one hand per entry of `tutorials`.
  void Build(const json& tutorials, const std::string& sceneName = "TutorialScene") {
    json hands = json::array();
    for (size_t i = 0; i < tutorials.size(); ++i) {
      json t = tutorials[i];
      t["type"] = "Tutorial";
      t["c_Hand"] = {{"ref", "hand" + std::to_string(i)}};
      hands.push_back(
          {{"id", "hand" + std::to_string(i)},
           {"name", "Hand" + std::to_string(i)},
           {"components",
            {{{"type", "RectTransform"}, {"anchoredPosition", {40, 300, 0}}}, {{"type", "Image"}}, t}}});
    }
    json panel = {{"name", "Panel"},
                  {"components", {{{"type", "RectTransform"}, {"anchoredPosition", {100, -200, 0}}}}},
                  {"children", hands}};
    json canvas = {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {panel}}};
    ASSERT_TRUE(game.LoadSceneJson(json{{"objects", {canvas}}}.dump(), sceneName))
        << ::testing::PrintToString(game.LoadErrors());
  }
  Transform& Hand(int i = 0) { return game.Find("Hand" + std::to_string(i))->GetTransform(); }
  Tutorial& Tut(int i = 0) { return *game.FindComponent<Tutorial>("Hand" + std::to_string(i)); }

  TestGame game{BareGameOptions()};
};

TEST_F(TutorialTest, JoystickTracesTheFigureEightAroundTheStartPoint) {
  // speed π: one horizontal swing takes 2 s, so the hand is right of the
  // start point at 1 s and back on its height (twice round vertically).
  Build(json::array(
      {{{"c_TutorialType", "joystick"}, {"speed", std::numbers::pi}, {"xScale", 150}, {"yScale", 80}}}));
  const Vec3 start = Hand().Position();
  game.RunFrames(1);
  EXPECT_EQ(Tut().startPos, start);
  for (int frame = 1; frame <= 120; ++frame) {
    const float time = static_cast<float>(Time::TimeSinceLevelLoad());
    const Vec3 expected = start + Vec3{std::sin(time * 0.5f * std::numbers::pi_v<float>) * 150,
                                       -std::sin(time * std::numbers::pi_v<float>) * 80, 0};
    ASSERT_LT(Distance(Hand().Position(), expected), 1e-2f) << "frame " << frame;
    if (frame == 1) {  // first moving right and down
      EXPECT_GT(Hand().Position().x, start.x);
      EXPECT_LT(Hand().Position().y, start.y);
    }
    if (frame == 60) {
      EXPECT_NEAR(Hand().Position().x - start.x, 150, 0.5);
    }
    game.RunFrames(1);
  }
}

TEST_F(TutorialTest, SlideCrossesInAboutASecondThenTurnsBack) {
  Build(json::array({{{"c_TutorialType", "slide"}, {"speed", 1}}}));
  game.RunFrames(1);
  EXPECT_FLOAT_EQ(Hand().LocalPosition().x, -265);
  EXPECT_FLOAT_EQ(Hand().LocalPosition().y, -33);
  float last = Hand().LocalPosition().x;
  float peak = 0;
  int turnFrame = 0;
  for (int frame = 2; frame <= 130 && !turnFrame; ++frame) {
    game.RunFrames(1);
    const float x = Hand().LocalPosition().x;
    if (x < last) {
      turnFrame = frame;
      peak = last;
    }
    last = x;
  }
  // About 60 steps of 1/60 take t past 1; the hand shows 225 once and then
  // moves back.
  EXPECT_NEAR(turnFrame, 62, 1);
  EXPECT_FLOAT_EQ(peak, 225);
  EXPECT_FLOAT_EQ(Tut().minimum, 225);
  EXPECT_FLOAT_EQ(Tut().maximum, -265);
  game.RunSeconds(0.5f);
  EXPECT_LT(Hand().LocalPosition().x, 0);
  EXPECT_GT(Hand().LocalPosition().x, -265);
}

TEST_F(TutorialTest, NoPathMovesOnAFrozenClockAndTapNeverMoves) {
  Build(json::array({{{"c_TutorialType", "joystick"}, {"xScale", 100}, {"yScale", 100}},
                     {{"c_TutorialType", "slide"}},
                     {{"c_TutorialType", "tap"}}}));
  game.RunFrames(1);
  const Vec3 tap = Hand(2).Position();
  Time::SetTimeScale(0);
  // The slide shows the step the last frame made, then stands still.
  game.RunFrames(1);
  const Vec3 joystick = Hand(0).Position(), slide = Hand(1).Position();
  const float progress = Tutorial::t;
  game.RunSeconds(1);
  EXPECT_EQ(Hand(0).Position(), joystick);
  EXPECT_EQ(Hand(1).Position(), slide);
  EXPECT_FLOAT_EQ(Tutorial::t, progress);
  Time::SetTimeScale(1);
  game.RunSeconds(1);
  EXPECT_NE(Hand(0).Position(), joystick);
  EXPECT_EQ(Hand(2).Position(), tap);
}

TEST_F(TutorialTest, SlideProgressIsSharedAndCarriesIntoTheNextLevel) {
  Build(json::array(
      {{{"c_TutorialType", "slide"}, {"speed", 1}}, {{"c_TutorialType", "slide"}, {"speed", 1}}}));
  game.RunSeconds(0.25f);
  // Two hands each add their step: together they go twice as fast.
  EXPECT_NEAR(Tutorial::t, 0.5f, 0.02f);
  const float progress = Tutorial::t;
  Build(json::array({{{"c_TutorialType", "slide"}, {"speed", 1}}}), "NextLevel");
  game.RunFrames(1);
  EXPECT_NEAR(Hand().LocalPosition().x, -265 + 490 * progress, 1);
}

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// The level's target moves the root's hand onto itself as the main camera
// sees it; a joystick hand then swings around that new place.
TEST(TutorialTarget, PutsTheFingertipOnTheTargetAndTheSwingAroundIt) {
  Tutorial::t = 0;
  struct Case {
    bool withHand;
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    TestGame game(BareGameOptions());
    json rootChildren = json::array();
    if (c.withHand)
      rootChildren.push_back(
          {{"id", "hand"},
           {"name", "Hand"},
           {"components",
            {{{"type", "RectTransform"}, {"pivot", {0.5, 1}}, {"anchoredPosition", {0, 500, 0}}},
             {{"type", "Tutorial"},
              {"c_TutorialType", "joystick"},
              {"c_Hand", {{"ref", "hand"}}},
              {"xScale", 50}}}}});
    json scene = {
        {"objects",
         {{{"name", "Root"},
           {"tag", "Canvas"},
           {"components", {{{"type", "Canvas"}}}},
           {"children", rootChildren}},
          {{"name", "Cam"},
           {"tag", "MainCamera"},
           {"position", {0, 0, -10}},
           {"components", {{{"type", "Camera"}, {"projection", "Orthographic"}, {"orthographicSize", 9.6}}}}},
          {{"name", "Target"},
           {"position", {2.7, -4.8, 0}},
           {"components", {{{"type", "TutorialTarget"}, {"c_Offset", {0, -20}}}}}}}}};
    ASSERT_TRUE(game.LoadSceneJson(scene.dump())) << ::testing::PrintToString(game.LoadErrors());
    game.RunFrames(1);
    EXPECT_TRUE(game.Errors().empty()) << game.Errors().front();
    if (!c.withHand) continue;
    // 9.6 units of half height over 960 pixels: 100 pixels a unit, and the
    // 1080 x 1920 screen is the canvas at scale 1.
    Tutorial& tutorial = *game.FindComponent<Tutorial>("Hand");
    EXPECT_LT(Distance(tutorial.startPos, Vec3{270, -500, 0}), 0.5f) << ToString(tutorial.startPos);
    const Vec4 r = game.Find("Hand")->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.x + r.z / 2, 540 + 270, 1);
    EXPECT_NEAR(r.y + r.w, 960 - 500, 1);
    game.RunSeconds(1);
    EXPECT_LT(Distance(game.Find("Hand")->GetTransform().Position(), tutorial.startPos), 60);
  }
}

}  // namespace
}  // namespace pf::test
