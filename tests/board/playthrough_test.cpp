// One shot through the whole chain, under real 2D and 3D physics: the held
// pointer aims at a cup, the projectile knocks it away, the cup lets go of its
// pearls, they fall through a doubling gate and the collector counts them.

#include <gtest/gtest.h>

#include <string>

#include "board/board_test_assets.h"
#include "board/collector.h"
#include "board/multiply_trigger.h"
#include "core/render/camera.h"
#include "core/ui/ui.h"
#include "shooter/controller.h"
#include "targets/boba_cup.h"

namespace pf::test {
namespace {

// The hand sits level with the cup, to its left, so the shot strikes the
// cup's left face and knocks it to the right. The cup floats (no gravity);
// its pearls rest on a floor that rides with it until the knock carries the
// floor away from under them. The pearls are on "Default", outside the
// projectile's push layers, so only gravity moves them.
std::string PearlJson(int i) {
  return R"({"id": "pearl)" + std::to_string(i) + R"(", "name": "Pearl)" + std::to_string(i) +
         R"(", "tag": "2D_Boba", "position": [)" + std::to_string(-0.3f + 0.2f * i) + R"(, -0.2, 0],
      "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.09}]})";
}

std::string CupJson() {
  std::string contents, children;
  for (int i = 0; i < 4; ++i) {
    contents += std::string(i ? ", " : "") + R"({"ref": "pearl)" + std::to_string(i) + R"("})";
    children += ",\n" + PearlJson(i);
  }
  return R"({"id": "cup", "name": "Cup", "tag": "Cup", "layer": "3D", "position": [0, 6, 0],
    "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false, "mass": 0.2},
      {"type": "MeshRenderer", "mesh": "Cup", "material": {"material": "CupPink"}},
      {"type": "CupContents", "c_Contents": [)" +
         contents + R"(]},
      {"type": "BobaCup", "c_CupContents": {"ref": "cup"}, "c_CupMat": {"material": "CupPink"},
       "c_FlashColor": {"material": "FlashWhite"}, "c_MeshRenderer": {"ref": "cup"}}],
    "children": [{"name": "CupFloor", "position": [0, -0.4, 0],
                  "components": [{"type": "BoxCollider2D", "size": [1.2, 0.2]}]})" +
         children + "]}";
}

const char* kScene[] = {
    kBoardCameraJson,
    kCountDisplayJson,
    kShooterJson,
    R"({"name": "Gate", "position": [0, 0, 0], "components": [
        {"type": "BoxCollider2D", "isTrigger": true, "size": [20, 0.5]},
        {"type": "MultiplyTrigger", "c_Multiply": 2, "c_Text": {"ref": "label"}}],
      "children": [{"id": "label", "name": "GateLabel", "components": [{"type": "Text"}, {"type": "AnimatedText"}]}]})",
    kMiddleOverflowJson,
    kCollectorJson,
};

TEST(PlaythroughTest, AShotAtACupSendsItsPearlsThroughAGateIntoTheCollector) {
  BoardAssets assets;
  TestGame game(assets.Options());
  std::vector<std::string> objects(std::begin(kScene), std::end(kScene));
  objects.push_back(CupJson());
  ASSERT_TRUE(game.LoadSceneJson(Level(objects))) << ::testing::PrintToString(game.LoadErrors());
  StartLevel(game);
  game.RunFrames(30);  // the pearls settle on the cup's floor
  Collector& collector = *game.FindComponent<Collector>("Collector");
  BobaCup& cup = *game.FindComponent<BobaCup>("Cup");
  ASSERT_EQ(collector.m_Counter, 0);

  Vec3 screen = Camera::Main()->WorldToScreenPoint(game.Find("Cup")->GetTransform().Position());
  game.PointerDown({screen.x, screen.y});
  game.RunFrames(1);
  game.PointerUp();
  EXPECT_EQ(game.FindComponent<Controller>("Hand")->GetShotCount(), 5);

  ASSERT_TRUE(game.RunUntil([&] { return cup.m_Hit; }, 60));
  EXPECT_EQ(game.Find("Pearl0")->GetTransform().Parent(), nullptr);
  game.RunSeconds(3);

  EXPECT_GT(cup.GetTransform().Position().x, 1.0f);  // knocked away from the hit on its left face
  EXPECT_EQ(game.FindComponent<AnimatedText>("GateLabel")->CurrentText(), "x2");
  EXPECT_EQ(game.FindComponent<MultiplyTrigger>("Gate")->m_Boba.size(), 8u);
  EXPECT_EQ(collector.m_Counter, 8);
  EXPECT_EQ(game.FindComponent<AnimatedText>("CountUI")->CurrentText(), "8");
  // Every cup hit with shots left: the first pearl in ended the level, lost
  // (8 counted and 8 in play fall short of 100).
  EXPECT_TRUE(UIManager::s_IsLevelOver);
  EXPECT_TRUE(game.Find(kLosePanel));
}

}  // namespace
}  // namespace pf::test
