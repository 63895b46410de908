// What counts as a board still in motion at the end of a level: pearls on
// their way, not those riding a cup or rolling on the collector's floor.
#include "board/board_motion.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_test_assets.h"

namespace pf::test {
namespace {

// A counting strip at y = 0 (the bin lies under it, 10 wide) and one pearl
// with no gravity, placed and moving as the case says.
std::string Scene(const char* pearlPlace, const char* velocity, bool inHolder) {
  std::string pearl = std::string(R"({"name": "Pearl", "tag": "2D_Boba", "position": )") + pearlPlace +
                      R"(, "components": [{"type": "Rigidbody2D", "gravityScale": 0, "initialVelocity": )" +
                      velocity + R"(}, {"type": "CircleCollider2D", "radius": 0.1}]})";
  if (inHolder) pearl = R"({"name": "Holder", "position": [0, 0, 0], "children": [)" + pearl + "]}";
  return Level({R"({"name": "Collector", "tag": "Collector", "position": [0, 0, 0], "components": [
                   {"type": "BoxCollider2D", "isTrigger": true, "size": [10, 0.5]}]})",
                pearl});
}

TEST(BoardMotion, PearlsOnTheirWayMoveTheBoardCountedOrCarriedOnesDoNot) {
  struct Case {
    const char* name;
    const char* place;
    const char* velocity;
    bool inHolder;
    bool moving;
  };
  const Case cases[] = {
      {"falling over the board", "[2, 5, 0]", "[0, -3]", false, true},
      {"rolling slowly, under the still speed", "[2, 5, 0]", "[0.1, 0]", false, false},
      {"rolling on the collector's floor", "[2, -2, 0]", "[-0.7, 0]", false, false},
      {"rolling beside the collector, outside its span", "[7, -2, 0]", "[-0.7, 0]", false, true},
      {"riding in a holder (an unhit cup)", "[2, 5, 0]", "[0, -3]", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardAssets assets;
    TestGame game(assets.Options());
    ASSERT_TRUE(game.LoadSceneJson(Scene(c.place, c.velocity, c.inHolder)))
        << ::testing::PrintToString(game.LoadErrors());
    game.RunFrames(1);
    BoardMotion board;
    EXPECT_EQ(board.PearlMoving(game.GetWorld(), BoardMotion::kStillSpeed), c.moving);
    EXPECT_FALSE(BoardMotion::ShotUnderWay(game.GetWorld()));
  }
}

}  // namespace
}  // namespace pf::test
