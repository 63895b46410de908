// The --stats overlay: its figures follow the game (awake bodies, the
// allocations of each frame), it stays across a scene load, and it takes no
// pointer input away from the scene's buttons.
#include "app/stats_overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/ui/ui.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// A running total that the tests raise by hand, so the overlay's per-frame figure is a known
// difference. Nothing sets it back to zero, so a test may rely only on how much it grows.
uint64_t g_FakeAllocations = 0;
uint64_t FakeCounter() { return g_FakeAllocations; }

// Scene JSON with n pearls named P0, P1 and so on, at height 5 and one unit apart. With a radius
// of 0.1 neighbours do not touch, and with no floor in the scene they keep falling and stay awake.
// Zero gives an empty object list.
std::string Pearls(int n) {
  std::string objects;
  for (int i = 0; i < n; ++i) {
    if (i) objects += ",";
    objects +=
        R"({"name": "P)" + std::to_string(i) + R"(", "tag": "2D_Boba", "position": [)" + std::to_string(i) +
        R"(, 5, 0], "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.1}]})";
  }
  return R"({"objects": [)" + objects + "]}";
}

class StatsOverlayTest : public ::testing::Test {
 protected:
  // The counter outlives the test's game; left installed, it would break the later check for
  // "allocs n/a".
  void TearDown() override { SetHeapAllocationCounter(nullptr); }
  TestGame game;
};

TEST_F(StatsOverlayTest, ShowsTheAwakeBodiesAndTheAllocationsOfEachFrame) {
  SetHeapAllocationCounter(&FakeCounter);
  StatsOverlay overlay(game.GetEngine());
  ASSERT_TRUE(game.LoadSceneJson(Pearls(3)));
  game.RunFrames(3);
  g_FakeAllocations += 7;  // what the next frame allocates
  game.RunFrames(1);
  overlay.AfterFrame();
  std::string shown = overlay.Shown();
  // The space after the 3 keeps a count such as 30 from matching.
  EXPECT_NE(shown.find("bodies 2D 3 "), std::string::npos) << shown;
  EXPECT_NE(shown.find("allocs 7"), std::string::npos) << shown;
  EXPECT_NE(shown.find("FPS "), std::string::npos) << shown;
  // The total stays the same over this frame, so the figure must drop from 7 to 0; an overlay
  // showing the running total would still say 7.
  game.RunFrames(1);
  overlay.AfterFrame();
  EXPECT_NE(std::string(overlay.Shown()).find("allocs 0"), std::string::npos) << overlay.Shown();
}

TEST_F(StatsOverlayTest, ShowsLiveAndRestedPearls) {
  StatsOverlay overlay(game.GetEngine());
  ASSERT_TRUE(game.LoadSceneJson(Pearls(3)));
  game.RunFrames(2);
  // Resting P0 and P2 leaves only P1 moving: one live, two rested.
  game.FindComponent<Rigidbody2D>("P0")->Rest();
  game.FindComponent<Rigidbody2D>("P2")->Rest();
  game.RunFrames(1);
  overlay.AfterFrame();
  EXPECT_NE(std::string(overlay.Shown()).find("pearls live 1  rested 2"), std::string::npos)
      << overlay.Shown();
}

TEST_F(StatsOverlayTest, StaysAcrossSceneLoadsAndSaysWhenAllocationsAreNotCounted) {
  StatsOverlay overlay(game.GetEngine());
  ASSERT_TRUE(game.LoadSceneJson(Pearls(1), "First"));
  ASSERT_TRUE(game.LoadSceneJson(Pearls(2), "Second"));
  game.RunFrames(2);
  overlay.AfterFrame();
  SceneObject* figures = game.Find("Figures");
  ASSERT_NE(figures, nullptr) << "the overlay went with the scene it was made in";
  EXPECT_EQ(figures->GetComponent<Text>()->text, overlay.Shown());
  EXPECT_NE(std::string(overlay.Shown()).find("allocs n/a"), std::string::npos) << overlay.Shown();
  // Its panel never takes the pointer.
  EXPECT_FALSE(game.Find("Panel")->GetComponent<Image>()->raycastTarget);
}

}  // namespace
}  // namespace pf::test
