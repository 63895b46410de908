// The straw's launch kick and the shots-left display.

#include "shooter/fire_deform.h"

#include <gtest/gtest.h>

#include "board/board_test_assets.h"
#include "core/ui/ui.h"
#include "shooter/shot_ui.h"

namespace pf::test {
namespace {

// The driver and its markers share a parent that is moved and turned, so
// local and world positions differ.
const char* kStraw = R"({"name": "Straw", "position": [1, 2, 3], "rotation": [0, 90, 0],
  "components": [{"type": "FireDeform", "c_StartFire": {"ref": "kick"}, "c_EndFire": {"ref": "rest"},
                  "c_Deformer": {"ref": "driver"}}],
  "children": [{"id": "kick", "name": "Kick", "position": [0, 0.2, -1]}, {"id": "rest", "name": "Rest", "position": [0, 0, 1]},
               {"id": "driver", "name": "Driver", "position": [5, 5, 5]}]})";

class FireDeformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.LoadSceneJson(Level({kStraw}))) << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);
    kick = &game.Find("Kick")->GetTransform();
    rest = &game.Find("Rest")->GetTransform();
    driver = &game.Find("Driver")->GetTransform();
    deform = game.FindComponent<FireDeform>("Straw");
  }
  static bool Near(Vec3 a, Vec3 b) { return (a - b).Length() < 1e-4f; }

  BoardAssets assets;
  TestGame game{assets.Options()};
  Transform* kick = nullptr;
  Transform* rest = nullptr;
  Transform* driver = nullptr;
  FireDeform* deform = nullptr;
};

TEST_F(FireDeformTest, TheDriverStartsAtRest) { EXPECT_TRUE(Near(driver->Position(), rest->Position())); }

TEST_F(FireDeformTest, AKickJumpsToTheLaunchMarkerAndSlidesBackOverTwentyFrames) {
  deform->FireTransform();
  EXPECT_TRUE(Near(driver->Position(), kick->Position()));
  for (int k = 1; k < 20; ++k) {
    game.RunFrames(1);
    Vec3 expected = LerpUnclamped(kick->LocalPosition(), rest->LocalPosition(), k / 20.0f);
    EXPECT_TRUE(Near(driver->LocalPosition(), expected)) << k << ": " << ToString(driver->LocalPosition());
  }
  game.RunFrames(1);
  // Back at rest (to float rounding through the turned parent).
  EXPECT_TRUE(Near(driver->Position(), rest->Position())) << ToString(driver->Position());
  EXPECT_EQ(deform->elapsedFrames, 20);
}

TEST_F(FireDeformTest, ASecondKickRestartsTheSharedCount) {
  deform->FireTransform();
  game.RunFrames(10);
  deform->FireTransform();
  EXPECT_TRUE(Near(driver->Position(), kick->Position()));
  EXPECT_EQ(deform->elapsedFrames, 1);  // the new kick placed t = 0 and counted it
  game.RunFrames(12);                   // both kicks advance the one count
  EXPECT_TRUE(Near(driver->Position(), rest->Position()));
}

TEST(ShotUITest, ShowsTheCountAsPlainDigits) {
  BoardAssets assets;
  TestGame game(assets.Options());
  ASSERT_TRUE(game.LoadSceneJson(Level({})));
  StartLevel(game);
  ShotUI& ui = *game.FindComponent<ShotUI>(kGameRoot);
  for (int count : {6, 0, 12, 5}) {
    ui.UpdateShots(count);
    EXPECT_EQ(game.FindComponent<AnimatedText>("Shots")->CurrentText(), std::to_string(count));
  }
}

}  // namespace
}  // namespace pf::test
