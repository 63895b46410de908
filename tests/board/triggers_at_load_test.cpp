// Pearls that a level places inside a trigger area from the start: the areas
// start (and reset their state) before the level's first physics step, so
// that step's entry reports count: a pre-filled collector strip, gate and
// middle overflow area hold what the level placed in them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_test_assets.h"
#include "board/collector.h"
#include "board/multiply_trigger.h"
#include "board/overflow.h"
#include "services/object_pool.h"

namespace pf::test {
namespace {

// `count` pearls at rest (no gravity) in a row around (0, y).
std::vector<std::string> PearlsAt(float y, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i)
    out.push_back(R"({"name": "Pearl)" + std::to_string(i) + R"(", "tag": "2D_Boba", "layer": "Board",
      "position": [)" +
                  std::to_string(-1.5 + 0.3 * (i % 10)) + ", " + std::to_string(y + 0.25 * (i / 10)) +
                  R"(, 0], "components": [{"type": "Rigidbody2D", "gravityScale": 0},
                                          {"type": "CircleCollider2D", "radius": 0.1}]})");
  return out;
}

// The collector and what its start looks up: the shooter, the count display,
// the middle overflow area (at y = 60, 4 × 4), the faces and effects.
std::vector<std::string> CollectorLevel(float collectorY) {
  return {
      R"({"name": "CountUI", "tag": "CountUI", "components": [{"type": "Text"}, {"type": "AnimatedText"}]})",
      R"({"name": "Controller", "tag": "Controller", "components": [{"type": "Controller"}]})",
      R"({"id": "mid", "name": "OverflowMid", "layer": "Board", "position": [0, 60, 0],
          "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [4, 4]}, {"type": "Overflow"}]})",
      R"({"name": "Cup", "tag": "Cup", "position": [500, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "Cup"},
          {"type": "BobaCup", "c_MeshRenderer": {"ref": "cupMesh"}}], "id": "cupMesh"})",
      R"({"name": "Collector", "tag": "Collector", "layer": "Board", "position": [0, )" +
          std::to_string(collectorY) +
          R"(, 0], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [4, 1]},
          {"type": "Collector", "c_Face0": {"ref": "f0"}, "c_Face1": {"ref": "f1"}, "c_Face2": {"ref": "f2"},
           "c_Emotes": [{"ref": "e"}, {"ref": "e"}, {"ref": "e"}], "c_WinConfetti": {"ref": "fx"},
           "c_LevelUp": {"ref": "fx"}, "c_OverflowMid": {"ref": "mid"}}],
          "children": [{"id": "f0", "name": "F0"}, {"id": "f1", "name": "F1", "active": false},
                       {"id": "f2", "name": "F2", "active": false},
                       {"id": "fx", "name": "Fx", "components": [{"type": "ParticleSystem"}]},
                       {"id": "e", "name": "E", "components": [{"type": "Emote", "c_Face1": {"ref": "f0"},
                        "c_Face2": {"ref": "f1"}}]}]})"};
}

struct LoadedLevel {
  BoardAssets assets;
  TestGame game{assets.Options()};
  explicit LoadedLevel(std::vector<std::string> objects, int pearlPool = 40) {
    // Every frame holds one physics step, as a frame after a load does when
    // the last scene left time in the step accumulator.
    game.GetEngine().SetFrameTimeOverride(0.02f);
    EXPECT_TRUE(game.LoadSceneJson(Level(objects, pearlPool))) << ::testing::PrintToString(game.LoadErrors());
    StartLevel(game);  // the level's first frame: starts, then its first physics step
    game.RunFrames(2);
  }
};

TEST(TriggersAtLoad, PearlsPlacedInTheCollectorStripAreCounted) {
  std::vector<std::string> objects = CollectorLevel(-10);
  std::vector<std::string> pearls = PearlsAt(-10, 10);
  objects.insert(objects.end(), pearls.begin(), pearls.end());
  LoadedLevel level(objects);
  EXPECT_EQ(level.game.FindComponent<Collector>("Collector")->m_Counter, 10);
}

TEST(TriggersAtLoad, PearlsPlacedInADoublingGateLeaveAsTwice) {
  std::vector<std::string> objects{R"({"name": "Gate", "layer": "Board", "position": [0, 3, 0],
    "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [4, 1]},
                   {"type": "MultiplyTrigger", "c_Multiply": 2, "c_Text": {"ref": "label"}}],
    "children": [{"id": "label", "name": "Label", "components": [{"type": "Text"}, {"type": "AnimatedText"}]}]})"};
  std::vector<std::string> pearls = PearlsAt(3, 10);
  objects.insert(objects.end(), pearls.begin(), pearls.end());
  LoadedLevel level(objects);
  int inPlay = level.game.GetWorld().CountWithTag("2D_Boba", World::TagSearch::ActiveSelf);
  EXPECT_EQ(inPlay, 20) << "each placed pearl is copied once, not once more after a reset";
}

TEST(TriggersAtLoad, PearlsPlacedInTheMiddleOverflowAreSubtractedFromTheEstimate) {
  std::vector<std::string> objects = CollectorLevel(-10);
  std::vector<std::string> pearls = PearlsAt(59, 100);
  objects.insert(objects.end(), pearls.begin(), pearls.end());
  LoadedLevel level(objects);
  EXPECT_EQ(level.game.FindComponent<Overflow>("OverflowMid")->GetOverflowCount(), 100);
  EXPECT_FALSE(level.game.FindComponent<Collector>("Collector")->WinWithBobaRemaining())
      << "0 counted + 100 in play - 100 held in the middle is a loss";
}

}  // namespace
}  // namespace pf::test
