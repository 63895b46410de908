// The Street scene as shipped: it boots on the game root, runs ten seconds of
// play with the pointer wandering and tapping, reports nothing on the error
// channel, and its props really move.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/math/quat.h"
#include "core/object/scene_object.h"
#include "core/scene.h"
#include "flow/ui_manager.h"
#include "harness/test_game.h"
#include "props/rainbow.h"

namespace pf::test {
namespace {

TEST(StreetScene, RunsTenSecondsWithNothingOnTheErrorChannelAndItsPropsMove) {
  // As `pearlfall --scene Street` does: the boot scene's game root first, the
  // street in place of the stored level.
  TestGame game;
  game.GetWorld().SetStartSceneRequest("Street");
  ASSERT_TRUE(game.LoadScene("Scene0")) << (game.LoadErrors().empty() ? "?" : game.LoadErrors().front());
  ASSERT_TRUE(game.RunUntil([&] { return game.GetWorld().ActiveScene().name == "Street"; }, 5));
  game.RunFrames(1);
  // The street is no level: the root's start panel is gone and play runs.
  SceneObject* root = game.GetWorld().FindWithTag("Canvas");
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(root->GetComponent<UIManager>()->c_StartTutorial->ActiveSelf());
  EXPECT_FALSE(UIManager::s_IsPaused);
  auto badge = [&](const char* name) -> SceneObject& {
    for (Transform* child : root->GetTransform().Children())
      if (child->Owner().Name() == name) return child->Owner();
    throw std::runtime_error(std::string("the root has no ") + name);
  };
  EXPECT_FALSE(badge("ShotBadge").ActiveSelf());
  EXPECT_FALSE(badge("LevelBadge").ActiveSelf());
  auto pose = [&](const char* name) {
    SceneObject* o = game.Find(name);
    if (!o) throw std::runtime_error(std::string("the street has no ") + name);
    return std::pair{o->GetTransform().Position(), o->GetTransform().Rotation()};
  };
  auto tram = pose("Tram Mover");
  auto gondola = pose("Gondola Mover");
  auto blades = pose("Blades");
  auto sign = pose("Spinning Shop Sign");
  // Sliding props come back to where they began; the widest excursion tells.
  float tramTravel = 0, gondolaTravel = 0;
  for (int second = 0; second < 10; ++second) {
    game.PointerMove({200.0f + 60 * second, 500.0f + 100 * second});
    game.RunFrames(20);
    game.Tap({700, 1300});
    game.RunFrames(40);
    tramTravel = std::max(tramTravel, std::abs(pose("Tram Mover").first.x - tram.first.x));
    gondolaTravel = std::max(gondolaTravel, std::abs(pose("Gondola Mover").first.y - gondola.first.y));
    ASSERT_EQ(pose("Tram Mover").first.y, tram.first.y);
  }
  EXPECT_TRUE(game.Errors().empty()) << game.Errors().front();
  EXPECT_GT(tramTravel, 3);
  EXPECT_GT(gondolaTravel, 2);
  EXPECT_GT(Angle(pose("Blades").second, blades.second), 1);
  EXPECT_GT(Angle(pose("Spinning Shop Sign").second, sign.second), 1);
  // The director turned the window cups' colour cycling on through their property.
  for (const char* cup : {"Window Cup 0", "Window Cup 2"}) {
    auto* cycle = game.FindComponent<RainbowObject>(cup);
    ASSERT_NE(cycle, nullptr) << cup;
    EXPECT_TRUE(cycle->IsRainbow()) << cup;
    EXPECT_GT(cycle->hue, 0) << cup;
  }
  // The dust targets sit under the last pointer position (a tap at 700, 1300).
  Vec3 target = pose("Wand Dust Target").first;
  EXPECT_EQ(target, pose("Fairy Dust Target").first);
  EXPECT_EQ(target.z, 0);

  // Leaving the street for a level gives the root its badges back.
  SceneManager::LoadScene("Scene1", LoadSceneMode::Single);
  game.RunFrames(2);
  ASSERT_EQ(game.GetWorld().ActiveScene().name, "Scene1");
  EXPECT_TRUE(badge("ShotBadge").ActiveSelf());
  EXPECT_TRUE(badge("LevelCaption").ActiveSelf());
}

}  // namespace
}  // namespace pf::test
