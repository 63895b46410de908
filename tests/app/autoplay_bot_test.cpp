// Where the aiming bot puts the pointer, on a tiny scene: a camera, two cups
// and sometimes a wall in front of one. It must hold over a cup it can see
// and hit, never over a hit cup, one off screen or one behind a wall.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/autoplay.h"
#include "core/render/camera.h"
#include "engine/input/scripted_input.h"
#include "flow/ui_manager.h"
#include "harness/test_game.h"
#include "targets/boba_cup.h"

namespace pf {
namespace {

using nlohmann::json;

json Cup(const std::string& name, float x, float y) {
  return {{"id", name},
          {"name", name},
          {"tag", "Cup"},
          {"layer", "3D"},
          {"position", {x, y, 0}},
          {"components",
           {{{"type", "MeshRenderer"}, {"mesh", "Box"}},
            {{"type", "BoxCollider"}, {"size", {1, 2, 1}}},
            {{"type", "BobaCup"}, {"c_MeshRenderer", {{"ref", name}}}}}}};
}

std::string TinyLevel(float cupAX, bool wallInFrontOfB) {
  json objects = json::array();
  objects.push_back({{"name", "Root"}, {"tag", "Canvas"}, {"components", {{{"type", "UIManager"}}}}});
  objects.push_back({{"name", "Camera"},
                     {"tag", "MainCamera"},
                     {"position", {0, 0, -10}},
                     {"components", {{{"type", "Camera"}, {"fieldOfView", 60}}}}});
  objects.push_back(Cup("CupA", cupAX, 0));
  objects.push_back(Cup("CupB", 2, 0));
  if (wallInFrontOfB)
    objects.push_back({{"name", "Wall"},
                       {"position", {2, 0, -4}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {2, 3, 0.5}}}}}});
  return json{{"objects", objects}}.dump();
}

test::TestGameOptions TinyOptions() {
  test::TestGameOptions options;
  options.assetsDir = PF_TEST_ASSETS;
  options.services = false;
  return options;
}

// The bot shares the game's scripted input; the game owns it.
std::shared_ptr<ScriptedInput> BotInput(test::TestGame& game) {
  return {std::shared_ptr<ScriptedInput>{}, &game.Input()};
}

struct AimCase {
  const char* what;
  float cupAX;  // far out: off screen
  bool cupAHit;
  bool wallInFrontOfB;
  const char* expected;  // the cup under the pointer
};

TEST(AimingBot, HoldsOverAVisibleUnhitCupItsShotCanReach) {
  const AimCase cases[] = {
      {"the first cup in the scene", -2, false, false, "CupA"},
      {"a hit cup is passed over", -2, true, false, "CupB"},
      {"a cup off screen is passed over", -60, false, false, "CupB"},
      {"a cup behind a wall is passed over for one in reach", -2, false, true, "CupA"},
      // With shots left and nothing else to aim at, a player taps the wall
      // where the cup is: waiting would hold the level up for ever.
      {"the last cup left, behind a wall: the bot taps the wall over it", -2, true, true, "CupB"},
  };
  for (const AimCase& c : cases) {
    SCOPED_TRACE(c.what);
    UIManager::s_IsPaused = false;
    UIManager::s_IsLevelOver = false;
    test::TestGame game(TinyOptions());
    ASSERT_TRUE(game.LoadSceneJson(TinyLevel(c.cupAX, c.wallInFrontOfB), "Scene5"))
        << game.LoadErrors().front();
    game.RunFrames(2);  // the cups have started and the visibility pass has seen them
    if (c.cupAHit) game.FindComponent<BobaCup>("CupA")->DirectHit();

    std::shared_ptr<ScriptedInput> input = BotInput(game);
    AutoplayBot bot(BotKind::Aim, input);
    size_t before = game.Input().Events().size();
    bot.AfterFrame();
    const auto& events = game.Input().Events();
    ASSERT_EQ(events.size(), before + 1);
    const ScriptedEvent& e = events.back();
    EXPECT_EQ(e.kind, ScriptedEventKind::Down);
    Vec3 expected = Camera::Main()->WorldToScreenPoint(game.Find(c.expected)->GetTransform().Position());
    EXPECT_NEAR(e.position.x, expected.x, 1.0f);
    EXPECT_NEAR(e.position.y, expected.y, 1.0f);
  }
  UIManager::s_IsPaused = UIManager::s_IsLevelOver = false;
}

// The human-like bot reacts, then puts its finger down a little off one of
// the cups it can reach, and lifts it again.
TEST(HumanBot, PressesNearACupInReachAfterAMoment) {
  UIManager::s_IsPaused = false;
  UIManager::s_IsLevelOver = false;
  test::TestGame game(TinyOptions());
  ASSERT_TRUE(game.LoadSceneJson(TinyLevel(-2, false), "Scene5")) << game.LoadErrors().front();
  game.RunFrames(2);
  game.FindComponent<BobaCup>("CupB")->DirectHit();  // only CupA is left to aim at
  std::shared_ptr<ScriptedInput> input = BotInput(game);
  AutoplayBot bot(BotKind::Human, input, 42);
  HumanStyle style;
  int frame = 0, downAt = -1, upAt = -1;
  Vec2 down{};
  for (; frame < 200 && upAt < 0; ++frame) {
    size_t before = game.Input().Events().size();
    bot.AfterFrame();
    for (size_t i = before; i < game.Input().Events().size(); ++i) {
      const ScriptedEvent& e = game.Input().Events()[i];
      if (e.kind == ScriptedEventKind::Down && downAt < 0) {
        downAt = frame;
        down = e.position;
      }
      if (e.kind == ScriptedEventKind::Up && downAt >= 0) upAt = frame;
    }
  }
  ASSERT_GE(downAt, 0) << "the bot never pressed";
  EXPECT_GE(downAt, style.reactionMinFrames);
  EXPECT_LE(downAt, style.reactionMaxFrames + 1);
  ASSERT_GE(upAt, 0) << "the bot never let go";
  EXPECT_LE(upAt - downAt, style.holdMaxFrames);
  // Where it pressed, on the cups' plane, is within a few spreads of CupA.
  Ray ray = Camera::Main()->ScreenPointToRay({down.x, down.y, 0});
  float t = (0 - ray.origin.z) / ray.direction.z;
  Vec3 onPlane = ray.origin + ray.direction * t;
  EXPECT_LT(Distance(onPlane, game.Find("CupA")->GetTransform().Position()), 5 * style.aimErrorSigma);
  UIManager::s_IsPaused = UIManager::s_IsLevelOver = false;
}

// Pearls let go onto the board that leave it past the frame or under the
// collector count as lost, each once; a pearl still inside a cup that flies
// off does not.
TEST(AutoplayBot, CountsFreePearlsThatLeaveTheBoardOnce) {
  UIManager::s_IsPaused = true;
  UIManager::s_IsLevelOver = false;
  test::TestGame game(TinyOptions());
  json level = json::parse(TinyLevel(-2, false));
  auto pearl = [](const std::string& name, float x, float y) {
    return json{{"name", name}, {"tag", "2D_Boba"}, {"position", {x, y, 0}}};
  };
  level["objects"].push_back(pearl("OnBoard", 0, 5));
  level["objects"].push_back(pearl("PastTheFrame", 9, 12));
  level["objects"].push_back(pearl("UnderTheBin", 0, -6));
  json riding = Cup("FlyingCup", 30, 10);
  riding["children"] = json::array({pearl("InsideACup", 0, 0)});
  level["objects"].push_back(riding);
  ASSERT_TRUE(game.LoadSceneJson(level.dump(), "Scene5")) << game.LoadErrors().front();
  std::shared_ptr<ScriptedInput> input = BotInput(game);
  AutoplayBot bot(BotKind::Sky, input);
  for (int f = 0; f < 3; ++f) {
    game.RunFrames(1);
    bot.AfterFrame();
  }
  EXPECT_EQ(bot.LostPearls(), 2);
  UIManager::s_IsPaused = UIManager::s_IsLevelOver = false;
}

TEST(SkyBot, TapsWhereTheShotPassesNoCup) {
  UIManager::s_IsPaused = false;
  UIManager::s_IsLevelOver = false;
  test::TestGame game(TinyOptions());
  ASSERT_TRUE(game.LoadSceneJson(TinyLevel(-2, false), "Scene5")) << game.LoadErrors().front();
  game.RunFrames(2);
  std::shared_ptr<ScriptedInput> input = BotInput(game);
  AutoplayBot bot(BotKind::Sky, input);
  bot.AfterFrame();
  ASSERT_FALSE(game.Input().Events().empty());
  const ScriptedEvent& e = game.Input().Events().back();
  ASSERT_EQ(e.kind, ScriptedEventKind::Down);
  Ray ray = Camera::Main()->ScreenPointToRay({e.position.x, e.position.y, 0});
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(ray, hit)) << "the tap lands on " << hit.collider->Owner().Name();
}

}  // namespace
}  // namespace pf
