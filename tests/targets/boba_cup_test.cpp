// Cups: the knock and its shaping, the flash, the hit pause and haptic, and
// the release of the contents.

#include "targets/boba_cup.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_test_assets.h"
#include "core/physics/physics2d.h"
#include "core/physics/physics3d.h"
#include "core/render/renderer.h"
#include "core/time.h"
#include "targets/cup_contents.h"

namespace pf::test {
namespace {

// A still cup at the origin (no gravity, mass 1) holding a pearl, a leaf
// without a 2D body, and an entry left empty in the scene.
const char* kCup = R"({"id": "cup", "name": "Cup", "tag": "Cup", "layer": "3D",
  "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false, "mass": 1},
    {"type": "MeshRenderer", "mesh": "Cup", "material": {"material": "FlashWhite"}},
    {"type": "CupContents", "c_Contents": [{"ref": "pearl"}, null, {"ref": "leaf"}]},
    {"type": "BobaCup", "c_CupContents": {"ref": "cup"}, "c_CupMat": {"material": "CupPink"},
     "c_FlashColor": {"material": "FlashWhite"}, "c_MeshRenderer": {"ref": "cup"}}],
  "children": [
    {"id": "pearl", "name": "Pearl", "tag": "2D_Boba", "layer": "Board", "position": [0.1, 0.2, 0],
     "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.1}]},
    {"id": "leaf", "name": "Leaf", "position": [-0.1, 0.3, 0]}]})";

class BobaCupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.LoadSceneJson(Level({kCup}))) << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);
    cup = game.FindComponent<BobaCup>("Cup");
  }
  // Lets the hit pause run out and the knock show in the body's velocity.
  Vec3 VelocityAfterHit() {
    game.RunFrames(8);
    return cup->c_Rb->Velocity();
  }
  Material* DrawnMaterial() { return game.FindComponent<MeshRenderer>("Cup")->GetMaterial(); }
  std::string MaterialName() { return DrawnMaterial() ? DrawnMaterial()->name : std::string(); }

  BoardAssets assets;
  TestGame game{assets.Options()};
  BobaCup* cup = nullptr;
};

TEST(BobaCupKnockTest, KnocksAwayFromTheHitPointWithUpAndSidewaysBias) {
  struct Case {
    Vec3 center;  // hit point, the cup stands at the origin
    Vec3 knock;
  };
  const Case cases[] = {
      {{-1, 0, 0}, {1, 0, 0}},        // |x| = 1 is not below 0.8
      {{-0.5f, 0, 0}, {0.6f, 0, 0}},  // small x grows by 1.2
      {{-0.8f, 0, 0}, {0.8f, 0, 0}},  // exactly 0.8 keeps its x
      {{0, 1, 0}, {0, -0.8f, 0}},     // from above: +0.2 up
      {{0, -1, 0}, {0, 1, 0}},        // from below: nothing added
      {{1, 0.5f, -2}, {-1, -0.3f, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.center));
    BoardAssets assets;
    TestGame game(assets.Options());
    ASSERT_TRUE(game.LoadSceneJson(Level({kCup})));
    StartLevel(game);
    BobaCup& cup = *game.FindComponent<BobaCup>("Cup");
    cup.HitCup(c.center);
    game.RunFrames(8);
    Vec3 v = cup.c_Rb->Velocity();  // impulse on a body of mass 1
    EXPECT_NEAR(v.x, c.knock.x, 1e-3f);
    EXPECT_NEAR(v.y, c.knock.y, 1e-3f);
    EXPECT_NEAR(v.z, c.knock.z, 1e-3f);
  }
}

TEST_F(BobaCupTest, OnlyADirectHitMarksTheCup) {
  EXPECT_FALSE(cup->m_Hit);
  cup->HitCup({-1, 0, 0});
  EXPECT_FALSE(cup->m_Hit);
  cup->DirectHit();
  EXPECT_TRUE(cup->m_Hit);
}

TEST_F(BobaCupTest, AHitPausesTheGameAndBuzzesOnce) {
  cup->HitCup({-1, 0, 0});
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  cup->HitCup({-1, 0, 0});  // within the haptic cool-down
  ASSERT_EQ(game.HapticRequests().size(), 1u);
  EXPECT_EQ(game.HapticRequests()[0], HapticPattern::LightImpact);
  game.RunFrames(4);  // 0.04 real seconds and more
  EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(BobaCupTest, TheFlashShowsThroughThePauseAndEndsOnTheCupMaterial) {
  cup->HitCup({-1, 0, 0});
  EXPECT_EQ(MaterialName(), "FlashWhite");
  TaskHandle flash = cup->m_FlashCo;
  ASSERT_TRUE(flash);
  game.RunFrames(1);
  cup->HitCup({-1, 0, 0});
  EXPECT_EQ(cup->m_FlashCo, flash);  // no second flash
  ASSERT_TRUE(game.RunUntil([&] { return !cup->m_FlashCo; }, 30));
  // The cup's own material, not the one the renderer had before the flash.
  EXPECT_EQ(MaterialName(), "CupPink");
}

TEST_F(BobaCupTest, AHitLetsGoOfTheContentsWhereTheyAre) {
  Vec3 pearlAt = game.Find("Pearl")->GetTransform().Position();
  Vec3 leafAt = game.Find("Leaf")->GetTransform().Position();
  cup->HitCup({-1, 0, 0});
  for (const char* name : {"Pearl", "Leaf"})
    EXPECT_EQ(game.Find(name)->GetTransform().Parent(), nullptr) << name;
  EXPECT_EQ(game.Find("Pearl")->GetTransform().Position(), pearlAt);
  EXPECT_EQ(game.Find("Leaf")->GetTransform().Position(), leafAt);
  game.RunFrames(30);
  // The cup flies off; the contents no longer follow it (and get no push).
  EXPECT_GT(cup->GetTransform().Position().x, 0.2f);
  EXPECT_NEAR(game.Find("Pearl")->GetTransform().Position().x, pearlAt.x, 1e-3f);
  EXPECT_EQ(game.FindComponent<Rigidbody2D>("Pearl")->Velocity(), Vec2(0, 0));
}

TEST_F(BobaCupTest, ACupWithoutContentsStopsAfterItsKnock) {
  cup->c_CupContents = {};
  EXPECT_THROW(cup->HitCup({-1, 0, 0}), MissingReference);
  EXPECT_NEAR(VelocityAfterHit().x, 1.0f, 1e-3f);
  EXPECT_NE(game.Find("Pearl")->GetTransform().Parent(), nullptr);
}

}  // namespace
}  // namespace pf::test
