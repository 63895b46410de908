// The pile in the bin rests: on a tiny bin with a cleanup zone in a corner,
// pearls poured in come to rest where they lie, are counted once by the
// bin's area, never rest inside the cleanup zone, and wake when a moving
// solid collider sweeps into the pile.
#include "board/pearl_rest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/fields/type_builder.h"
#include "core/physics/physics2d.h"
#include "harness/physics_scene.h"

namespace pf::test {

// Stands in for what counts the pearls that enter the bin (the overflow
// area's list, the collector's count): enters and exits of pearls.
class BinCount : public Component {
  PF_COMPONENT(BinCount)
 public:
  int enters = 0, exits = 0;
  void OnTriggerEnter2D(Collider2D& c) override { enters += c.Owner().CompareTag("2D_Boba"); }
  void OnTriggerExit2D(Collider2D& c) override { exits += c.Owner().CompareTag("2D_Boba"); }
};
PF_REGISTER_COMPONENT(BinCount, Component) {}

namespace {

constexpr int kPearls = 80;

std::string Solid(const std::string& name, float x, float y, float w, float h) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + "," + std::to_string(y) +
         R"(, 0], "components": [{"type": "BoxCollider2D", "size": [)" + std::to_string(w) + "," +
         std::to_string(h) + "]}]}";
}

// A bin 3 wide, its area over the whole inside, a cleanup zone in its left
// corner, pearls poured from above in loose columns.
std::string Bin(bool restEnabled) {
  std::string s = Solid("Floor", 0, -0.5f, 5, 1) + "," + Solid("WallL", -2, 2, 1, 6) + "," +
                  Solid("WallR", 2, 2, 1, 6) + "," +
                  R"({"id": "cleanup", "name": "Cleanup", "position": [-1.2, 0.3, 0], "components": [
                       {"type": "BoxCollider2D", "isTrigger": true, "size": [0.6, 0.6]}]},
                     {"name": "Bin", "position": [0, 1.5, 0], "components": [
                       {"type": "BoxCollider2D", "isTrigger": true, "size": [3, 3]}, {"type": "BinCount"},
                       {"type": "PearlRest", "c_RestEnabled": )" +
                  (restEnabled ? "true" : "false") +
                  R"(, "c_StayAwakeIn": [{"ref": "cleanup", "component": "BoxCollider2D"}]}]})";
  for (int i = 0; i < kPearls; ++i) {
    // Off the grid a little, each its own way: pearls dropped exactly on
    // top of each other would stand in towers.
    float x = -1.2f + 0.3f * static_cast<float>(i % 9) + 0.03f * static_cast<float>((i * 7) % 5 - 2);
    float y = 3.5f + 0.3f * static_cast<float>(i / 9);
    s += R"(, {"name": "Pearl)" + std::to_string(i) + R"(", "tag": "2D_Boba", "position": [)" +
         std::to_string(x) + "," + std::to_string(y) +
         R"(, 0], "components": [{"type": "Rigidbody2D", "bullet": true},
             {"type": "CircleCollider2D", "radius": 0.1}]})";
  }
  return s;
}

class PearlRestTest : public PhysicsSceneTest<BinCount, Rigidbody2D> {
 protected:
  Rigidbody2D& Pearl(int i) { return Body(("Pearl" + std::to_string(i)).c_str()); }
  int Resting() {
    int n = 0;
    for (int i = 0; i < kPearls; ++i) n += Pearl(i).IsResting();
    return n;
  }
};

TEST_F(PearlRestTest, APouredPileComesToRestCountedOnceAndNeverInsideACleanupZone) {
  Load(Bin(true));
  game.RunSeconds(6);
  PearlRest& rest = *game.FindComponent<PearlRest>("Bin");
  EXPECT_EQ(rest.RestingCount(), Resting());
  EXPECT_EQ(Rec("Bin").enters, kPearls) << "every pearl entered the bin once";
  EXPECT_EQ(Rec("Bin").exits, 0);
  const Collider2D& cleanup = *game.FindComponent<Collider2D>("Cleanup");
  int inCleanup = 0;
  for (int i = 0; i < kPearls; ++i) {
    if (!Pearl(i).IsInsideArea(cleanup)) continue;
    ++inCleanup;
    EXPECT_FALSE(Pearl(i).IsResting()) << "Pearl" << i << " rests inside the cleanup zone";
  }
  EXPECT_GT(inCleanup, 0) << "the pile reaches the corner";
  EXPECT_GT(Resting(), (kPearls - inCleanup) * 3 / 4) << "the still pile outside the zone rests";
}

TEST_F(PearlRestTest, ARestingPileLooksLikeTheSimulatedOne) {
  // The same pour with resting off: the pile's height and spread match.
  auto shape = [&](bool rest, float& top, float& spread) {
    TestGame g{PhysicsOnlyOptions()};
    ASSERT_TRUE(g.LoadSceneJson(Scene(Bin(rest))));
    g.RunSeconds(6);
    top = -1e9f;
    float sum = 0, sum2 = 0;
    for (int i = 0; i < kPearls; ++i) {
      Vec3 p = g.Find(("Pearl" + std::to_string(i)).c_str())->GetTransform().Position();
      top = std::max(top, p.y);
      sum += p.x;
      sum2 += p.x * p.x;
    }
    spread = std::sqrt(sum2 / kPearls - (sum / kPearls) * (sum / kPearls));
  };
  float topOn, spreadOn, topOff, spreadOff;
  shape(true, topOn, spreadOn);
  shape(false, topOff, spreadOff);
  EXPECT_NEAR(topOn, topOff, 0.25f);
  EXPECT_NEAR(spreadOn, spreadOff, 0.15f);
}

TEST_F(PearlRestTest, ASweepIntoThePileWakesItAndItRestsAgainOnceStill) {
  Load(Bin(true) + "," +
       R"({"name": "Paddle", "position": [10, 4, 0], "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [2.5, 0.2]}]})");
  game.RunSeconds(6);
  int before = Resting();
  ASSERT_GT(before, kPearls / 2);
  // The paddle comes down into the top of the pile and back up.
  // Woken pearls rest again as soon as they are still, so the fewest that
  // rest during the sweep is what shows the wake.
  game.Find("Paddle")->GetTransform().SetPosition({0, 4, 0});
  Body("Paddle").SetVelocity({0, -4});
  int fewest = before;
  auto runWatching = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      game.RunFrames(1);
      fewest = std::min(fewest, Resting());
    }
  };
  runWatching(45);  // 0.75 s down
  Body("Paddle").SetVelocity({0, 4});
  runWatching(18);  // 0.3 s back up
  EXPECT_LT(fewest, before) << "what the paddle swept into woke";
  Body("Paddle").SetVelocity({0, 0});
  game.RunSeconds(5);
  EXPECT_GT(Resting(), kPearls * 3 / 4) << "and rests again once still";
  EXPECT_EQ(Rec("Bin").enters - Rec("Bin").exits, kPearls) << "no pearl counted twice or lost";
}

TEST_F(PearlRestTest, SwitchedOffNothingRests) {
  Load(Bin(false));
  game.RunSeconds(6);
  EXPECT_EQ(Resting(), 0);
  EXPECT_EQ(Rec("Bin").enters, kPearls);
}

}  // namespace
}  // namespace pf::test
