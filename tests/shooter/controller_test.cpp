// The shooter on a tiny range: a camera looking down +z, a target board on
// layer "3D", the hand with its straw, and a collector that decides the end.

#include "shooter/controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/board_test_assets.h"
#include "board/collector.h"
#include "core/math/quat.h"
#include "core/physics/physics3d.h"
#include "core/render/particles.h"
#include "core/ui/ui.h"
#include "services/object_pool.h"
#include "targets/projectile.h"

namespace pf::test {
namespace {

const Vec2 kCentre{540, 960};  // straight ahead: the board at (0, 0, 10)
const Vec2 kSky{540, 1900};    // above the board: nothing to hit

const char* kController = R"({"name": "Hand", "tag": "Controller", "position": [9, 9, 9],
  "components": [{"type": "Controller", "c_LayerMask": ["3D"], "c_StrawLaunchParticles": {"ref": "puff"},
    "c_FireDeform": {"ref": "straw"}, "c_StartPosition": [0, -2, -5], "c_StartRotation": [10, 0, 0],
    "c_StrawEnd": {"ref": "tip"}, "c_HandPivot": {"ref": "pivot"}}],
  "children": [
    {"id": "pivot", "name": "Pivot", "children": [{"id": "tip", "name": "Tip", "position": [0, 0.5, 1]}]},
    {"id": "puff", "name": "Puff", "components": [{"type": "ParticleSystem"}]},
    {"id": "straw", "name": "Straw", "components": [{"type": "FireDeform", "c_StartFire": {"ref": "kick"},
       "c_EndFire": {"ref": "rest"}, "c_Deformer": {"ref": "driver"}}],
     "children": [{"id": "kick", "name": "Kick", "position": [0, 0, -0.3]}, {"id": "rest", "name": "Rest"},
                  {"id": "driver", "name": "Driver"}]}]})";

const char* kCamera = R"({"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
  "components": [{"type": "Camera"}]})";
const char* kBoard = R"({"name": "Board", "layer": "3D", "position": [0, 0, 10],
  "components": [{"type": "BoxCollider", "size": [6, 6, 1]}]})";
const char* kCollector =
    R"({"name": "Collector", "tag": "Collector", "components": [{"type": "Collector"}]})";

float RotationGap(Quat a, Quat b) { return 1.0f - std::fabs(Dot(a, b)); }

class ControllerTest : public ::testing::Test {
 protected:
  void Build(std::vector<std::string> objects = {kCamera, kBoard, kCollector, kController}) {
    ASSERT_TRUE(game.LoadSceneJson(Level(objects))) << ::testing::PrintToString(game.LoadErrors());
    shooter = game.FindComponent<Controller>("Hand");
    ASSERT_NE(shooter, nullptr);
    StartLevel(game);
  }
  std::string ShotsShown() { return game.FindComponent<AnimatedText>("Shots")->CurrentText(); }
  // Every hit of a shot leaves one splat (the pools hold more than a test
  // fires).
  size_t Splats() { return InUse("Splat1").size() + InUse("Splat2").size() + InUse("Splat3").size(); }
  std::vector<SceneObject*> InUse(const char* key) {
    std::vector<SceneObject*> out;
    for (const Ref<SceneObject>& o : ObjectPool::Instance->poolDictionary.find(key)->second.objects)
      if (o->ActiveSelf()) out.push_back(o.Get());
    return out;
  }
  // Holds the pointer at `at` and returns the frame index of every shot.
  std::vector<int> HoldFor(Vec2 at, int frames) {
    std::vector<int> shotFrames;
    game.PointerDown(at);
    for (int f = 0; f < frames; ++f) {
      int before = shooter->GetShotCount();
      game.RunFrames(1);
      if (shooter->GetShotCount() != before) shotFrames.push_back(f);
    }
    game.PointerUp();
    return shotFrames;
  }

  BoardAssets assets;
  TestGame game{assets.Options()};
  Controller* shooter = nullptr;
};

TEST_F(ControllerTest, ALevelStartsWithSixShotsAndTheHandInPlace) {
  Build();
  EXPECT_EQ(shooter->GetShotCount(), 6);
  EXPECT_TRUE(shooter->ShotsRemaining());
  EXPECT_EQ(ShotsShown(), "6");
  EXPECT_EQ(shooter->GetTransform().Position(), Vec3(0, -2, -5));
  EXPECT_LT(RotationGap(shooter->GetTransform().Rotation(), Quat::Euler(10, 0, 0)), 1e-6f);
  EXPECT_FALSE(shooter->coolDown);
  EXPECT_EQ(shooter->targetObject, Vec3(0, 0, 0));
}

// A level may give its own number of shots; fewer than one would leave a
// level that never ends, so it is reported and the default used.
struct ShotCountCase {
  const char* field;  // inserted into the controller's fields
  int shots;
  bool reported;
};

class ControllerShotCountTest : public ControllerTest, public ::testing::WithParamInterface<ShotCountCase> {};

TEST_P(ControllerShotCountTest, TheLevelGivesItsOwnShotsAndTheLastEndsIt) {
  const ShotCountCase& c = GetParam();
  std::string hand = kController;
  hand.insert(hand.find(R"("c_LayerMask")"), c.field);
  Build({kCamera, kBoard, kCollector, hand});
  EXPECT_EQ(shooter->GetShotCount(), c.shots);
  EXPECT_EQ(ShotsShown(), std::to_string(c.shots));
  bool reported = false;
  for (const std::string& e : game.Errors()) reported |= e.find("c_StartShotCount") != std::string::npos;
  EXPECT_EQ(reported, c.reported);
  std::vector<int> shots = HoldFor(kCentre, 31 * (c.shots + 1));
  EXPECT_EQ(static_cast<int>(shots.size()), c.shots);
  EXPECT_TRUE(UIManager::s_IsLevelOver) << "the last of the level's shots ends it";
}

INSTANTIATE_TEST_SUITE_P(Levels, ControllerShotCountTest,
                         ::testing::Values(ShotCountCase{"", 6, false},
                                           ShotCountCase{R"("c_StartShotCount": 3, )", 3, false},
                                           ShotCountCase{R"("c_StartShotCount": 9, )", 9, false},
                                           ShotCountCase{R"("c_StartShotCount": 0, )", 6, true},
                                           ShotCountCase{R"("c_StartShotCount": -2, )", 6, true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(ControllerTest, HoldingFiresEveryHalfSecondUntilTheShotsRunOut) {
  Build();
  std::vector<int> shots = HoldFor(kCentre, 240);
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_EQ(shots[0], 0);
  for (size_t i = 1; i < shots.size(); ++i) {
    // The firing frame counts down too: the next shot comes in the first
    // frame after 30 frames of 1/60 s (give or take float rounding).
    int gap = shots[i] - shots[i - 1];
    EXPECT_GE(gap, 30) << i;
    EXPECT_LE(gap, 31) << i;
  }
  EXPECT_EQ(ShotsShown(), "0");
  EXPECT_FALSE(shooter->ShotsRemaining());
  EXPECT_EQ(InUse("Tap").size(), 3u);                 // every shot marked its point
  EXPECT_NEAR(shooter->targetObject.z, 9.5f, 1e-3f);  // the board's near face
}

TEST_F(ControllerTest, TheLastShotEndsTheLevelAtOnceAndItsProjectileStillFlies) {
  Build();
  shooter->m_ShotCount = 1;
  game.PointerDown(kCentre);
  game.RunFrames(1);
  EXPECT_EQ(ShotsShown(), "0");
  EXPECT_TRUE(UIManager::s_IsLevelOver);
  EXPECT_TRUE(Hub(game).c_EndLevelLose->ActiveSelf());  // the collector's count is below the target
  EXPECT_FALSE(Hub(game).c_EndLevelWin->ActiveSelf());
  EXPECT_TRUE(InUse("BobaProjectile").empty());
  game.RunSeconds(0.35f);  // five frames of hand turn, then 0.25 s
  ASSERT_EQ(InUse("BobaProjectile").size(), 1u);
  EXPECT_TRUE(InUse("BobaProjectile")[0]->GetComponent<Projectile>()->IsFiring());
  EXPECT_TRUE(game.FindComponent<ParticleSystem>("Puff")->IsPlaying());
  game.RunSeconds(0.5f);
  EXPECT_EQ(Splats(), 1u);                              // it hit the board
  EXPECT_FALSE(Hub(game).c_EndLevelWin->ActiveSelf());  // and the level stays lost
}

TEST_F(ControllerTest, TheLastShotIsAWinWhenTheCollectorReachedTheTarget) {
  Build();
  game.FindComponent<Collector>("Collector")->m_Counter = 100;
  shooter->m_ShotCount = 1;
  shooter->InitFire(kCentre);
  EXPECT_TRUE(UIManager::s_IsLevelOver);
  EXPECT_TRUE(game.Find(kWinPanel));
}

TEST_F(ControllerTest, ATapOnEmptySkyFiresAtThePreviousTargetWithoutAMarker) {
  Build();
  shooter->InitFire(kSky);
  EXPECT_EQ(shooter->targetObject, Vec3(0, 0, 0));  // no ray of this level has hit yet
  EXPECT_EQ(shooter->GetShotCount(), 5);
  EXPECT_TRUE(InUse("Tap").empty());
  game.RunSeconds(0.6f);
  shooter->InitFire(kCentre);
  Vec3 onBoard = shooter->targetObject;
  EXPECT_NEAR(onBoard.z, 9.5f, 1e-3f);
  ASSERT_EQ(InUse("Tap").size(), 1u);
  EXPECT_EQ(InUse("Tap")[0]->GetTransform().Position(), onBoard);
  game.RunSeconds(0.6f);
  shooter->InitFire(kSky);
  EXPECT_EQ(shooter->targetObject, onBoard);
  EXPECT_EQ(InUse("Tap").size(), 1u);
  EXPECT_EQ(shooter->GetShotCount(), 3);
}

TEST_F(ControllerTest, WhilePausedInputIsIgnoredAndTheCoolDownStandsStill) {
  Build();
  shooter->InitFire(kCentre);
  Hub(game).PauseGame(true);
  float left = shooter->coolTimer;
  EXPECT_TRUE(HoldFor(kCentre, 60).empty());
  EXPECT_EQ(shooter->coolTimer, left);
  EXPECT_TRUE(shooter->coolDown);
  Hub(game).PauseGame(false);
  std::vector<int> shots = HoldFor(kCentre, 40);
  ASSERT_FALSE(shots.empty());
  EXPECT_GE(shots[0], 28);  // what was left of the cool-down, then the next shot
}

TEST_F(ControllerTest, TheTapThatStartsTheLevelAlsoFires) {
  Build();
  Hub(game).OnLoadLevel();  // waiting for the first tap again
  ASSERT_TRUE(UIManager::s_IsPaused);
  game.PointerDown(kCentre);
  game.RunFrames(1);  // the hub unpauses on the press; the shooter sees the same press
  EXPECT_FALSE(UIManager::s_IsPaused);
  EXPECT_EQ(shooter->GetShotCount(), 5);
}

TEST_F(ControllerTest, TheHandTurnsFourFifthsOfTheWayOverFiveFrames) {
  Build();
  Vec3 pivot = game.Find("Pivot")->GetTransform().Position();
  Quat start = shooter->GetTransform().Rotation();
  for (int shot = 0; shot < 2; ++shot) {
    SCOPED_TRACE(shot);
    game.PointerDown(kCentre);
    game.RunFrames(1);  // the firing frame draws t = 0, then moves on to 0.2
    game.PointerUp();
    Quat end = Quat::LookRotation(shooter->targetObject - pivot, Vec3::Up());
    for (int k = 1; k <= 4; ++k) {
      EXPECT_LT(RotationGap(game.Find("Pivot")->GetTransform().Rotation(), Nlerp(start, end, 0.2f * k)),
                1e-6f)
          << k;
      game.RunFrames(1);
    }
    // Held at t = 0.8, short of the end rotation.
    EXPECT_LT(RotationGap(game.Find("Pivot")->GetTransform().Rotation(), Nlerp(start, end, 0.8f)), 1e-6f);
    EXPECT_GT(RotationGap(game.Find("Pivot")->GetTransform().Rotation(), end), 1e-6f);
    game.RunSeconds(0.6f);
  }
}

TEST_F(ControllerTest, TheProjectileLeavesTheStrawTipAfterTheTurnAndAQuarterSecond) {
  Build();
  game.PointerDown(kCentre);
  game.RunFrames(1);
  game.PointerUp();
  game.RunFrames(5);
  EXPECT_TRUE(InUse("BobaProjectile").empty());
  int frames = 0;
  while (InUse("BobaProjectile").empty() && frames < 60) {
    game.RunFrames(1);
    ++frames;
  }
  // 0.25 s of waiting after the five frames of the turn.
  EXPECT_GE(frames, 14);
  EXPECT_LE(frames, 17);
  ASSERT_EQ(InUse("BobaProjectile").size(), 1u);
  Projectile& shot = *InUse("BobaProjectile")[0]->GetComponent<Projectile>();
  EXPECT_TRUE(shot.IsFiring());
  EXPECT_FALSE(shot.c_Rb->useGravity);
}

TEST_F(ControllerTest, WithoutAProjectilePoolTheShotStaysSpent) {
  Build();
  ObjectPool::Instance->poolDictionary.erase("BobaProjectile");
  shooter->InitFire(kCentre);
  game.RunSeconds(0.5f);
  EXPECT_EQ(shooter->GetShotCount(), 5);
  EXPECT_FALSE(game.FindComponent<ParticleSystem>("Puff")->IsPlaying());  // nothing was fired
  EXPECT_EQ(Splats(), 0u);
}

// An unset hand pivot, straw end or launch kick stops that shot's launch: no
// projectile leaves, the shot stays spent, the error is reported, and the
// next shot is aimed and counted as usual.
TEST_F(ControllerTest, AMissingLaunchReferenceStopsOnlyThatLaunch) {
  struct Case {
    const char* name;
    void (*unset)(Controller&);
  };
  const Case cases[] = {
      {"c_FireDeform", [](Controller& c) { c.c_FireDeform = {}; }},
      {"c_HandPivot", [](Controller& c) { c.c_HandPivot = {}; }},
      {"c_StrawEnd", [](Controller& c) { c.c_StrawEnd = {}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardAssets caseAssets;
    TestGame caseGame(caseAssets.Options());
    ASSERT_TRUE(caseGame.LoadSceneJson(Level({kCamera, kBoard, kCollector, kController})));
    StartLevel(caseGame);
    Controller& hand = *caseGame.FindComponent<Controller>("Hand");
    c.unset(hand);
    hand.InitFire(kCentre);
    EXPECT_EQ(hand.GetShotCount(), 5);
    EXPECT_TRUE(hand.coolDown);
    caseGame.RunSeconds(0.6f);
    EXPECT_FALSE(caseGame.Errors().empty());
    EXPECT_EQ(Splats(), 0u);  // no shot hit anything
    for (const Ref<SceneObject>& o :
         ObjectPool::Instance->poolDictionary.find("BobaProjectile")->second.objects)
      EXPECT_FALSE(o->ActiveSelf());
    hand.InitFire(kCentre);
    EXPECT_EQ(hand.GetShotCount(), 4);
  }
}

// The shooter does not look at the level-over flag: after the collector ended
// the level, the remaining shots still fire and the last ends it once more.
TEST_F(ControllerTest, ShotsLeftAfterTheLevelEndedStillFireAndTheLastEndsItAgain) {
  Build();
  Hub(game).EndLevel(false);
  ASSERT_TRUE(UIManager::s_IsLevelOver);
  std::vector<int> shots = HoldFor(kCentre, 200);
  EXPECT_EQ(shots.size(), 6u);
  EXPECT_EQ(game.Logs().Count("Finish Game: False: 0"), 2);
}

TEST_F(ControllerTest, WithoutATapMarkerTheShotStillFlies) {
  Build();
  ObjectPool::Instance->poolDictionary.erase("Tap");
  shooter->InitFire(kCentre);
  EXPECT_EQ(shooter->GetShotCount(), 5);
  EXPECT_NEAR(shooter->targetObject.z, 9.5f, 1e-3f);  // the aim still took the hit point
  game.RunSeconds(0.6f);
  EXPECT_EQ(Splats(), 1u);  // the shot hit
}

// A root whose end panels cover the screen with one button each, as the
// boot scene's do; the start panel's button (PLAY) covers the lower 40 % of
// the screen only, and a HUD badge with a shot shield sits in the top band.
std::string LevelWithPanelButtons() {
  using nlohmann::json;
  json root = GameRootJson(BoardRootOptions());
  root["components"].insert(root["components"].begin(), json{{"type", "Canvas"}});
  auto rect = [](json anchorMin, json anchorMax) {
    return json{
        {"type", "RectTransform"}, {"anchorMin", anchorMin}, {"anchorMax", anchorMax}, {"sizeDelta", {0, 0}}};
  };
  auto addButton = [&](const char* panel, json anchorMax) {
    RootChild(root, panel)["children"].push_back(
        {{"name", std::string(panel) + "Button"},
         {"components", {rect({0, 0}, anchorMax), {{"type", "Image"}}, {{"type", "Button"}}}}});
  };
  addButton(kWinPanel, {1, 1});
  addButton(kLosePanel, {1, 1});
  addButton(kStartPanel, {1, 0.4});
  root["children"].push_back(
      {{"name", "Badge"},
       {"components", {rect({0, 0.95}, {1, 1}), {{"type", "Image"}}, {{"type", "ShotShield"}}}}});
  return Level(root, {kCamera, kBoard, kCollector, kController});
}

const Vec2 kOnPlay{540, 300};    // the start panel's button
const Vec2 kOnBadge{540, 1900};  // the HUD badge, over empty sky

struct PanelPressCase {
  const char* what;
  bool waiting;    // the level waits for its first tap behind the start panel
  bool win, lose;  // end panels shown (the level ended)
  Vec2 at;
  bool fires;  // a held press there fires
};

// A press that begins on a button is the UI's: PLAY must not spend a shot,
// and NEXT or RETRY firing could change the outcome under the player's
// finger. So is a press on a HUD badge. A press anywhere else fires, the
// first tap that puts the start panel away included.
TEST_F(ControllerTest, APressThatBeginsOnTheUINeverFires) {
  const PanelPressCase cases[] = {
      {"no panel up: the press is a shot", false, false, false, kCentre, true},
      {"PLAY on the start panel", true, false, false, kOnPlay, false},
      {"the board beside PLAY while the start panel shows", true, false, false, kCentre, true},
      {"the HUD badge", false, false, false, kOnBadge, false},
      {"NEXT on the win panel", false, true, false, kCentre, false},
      {"RETRY on the lose panel", false, false, true, kCentre, false},
      {"the lose panel over the win panel", false, true, true, kCentre, false},
  };
  for (const PanelPressCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(game.LoadSceneJson(LevelWithPanelButtons())) << ::testing::PrintToString(game.LoadErrors());
    shooter = game.FindComponent<Controller>("Hand");
    StartLevel(game, /*unpause=*/!c.waiting);
    UIManager& hub = Hub(game);
    ASSERT_EQ(hub.c_StartTutorial->ActiveSelf(), c.waiting);
    if (c.win) hub.EndLevel(true);
    if (c.lose) hub.EndLevel(false);
    game.RunFrames(1);
    std::vector<int> shots = HoldFor(c.at, 50);  // two shots, half a second apart
    game.RunFrames(2);
    EXPECT_EQ(shots.size(), c.fires ? 2u : 0u);
    EXPECT_EQ(shooter->GetShotCount(), c.fires ? 4 : 6);
    EXPECT_FALSE(UIManager::s_IsPaused) << "any first tap starts the level";
    EXPECT_FALSE(hub.c_StartTutorial->ActiveSelf());
    EXPECT_EQ(hub.c_EndLevelWin->ActiveSelf(), c.win) << "the outcome stays as it was";
  }
}

// The press still clicks its button: the UI sees the pointer as before.
TEST_F(ControllerTest, APressOnAnEndPanelButtonStillClicksIt) {
  ASSERT_TRUE(game.LoadSceneJson(LevelWithPanelButtons())) << ::testing::PrintToString(game.LoadErrors());
  shooter = game.FindComponent<Controller>("Hand");
  StartLevel(game);
  Hub(game).EndLevel(true);
  int clicks = 0;
  game.FindComponent<Button>("WinPanelButton")->AddClickHandler([&] { ++clicks; });
  game.RunFrames(1);
  game.Tap(kCentre);
  game.RunFrames(3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(shooter->GetShotCount(), 6);
}

// A hold that began away from the panels goes on firing when the win panel
// comes up under it; a new hold that begins on NEXT stays quiet for as long
// as it lasts.
TEST_F(ControllerTest, OnlyTheHoldThatBeganOnTheEndPanelButtonIsHeldBack) {
  ASSERT_TRUE(game.LoadSceneJson(LevelWithPanelButtons())) << ::testing::PrintToString(game.LoadErrors());
  shooter = game.FindComponent<Controller>("Hand");
  StartLevel(game);
  game.PointerDown(kCentre);
  game.RunFrames(2);
  ASSERT_EQ(shooter->GetShotCount(), 5);
  Hub(game).EndLevel(true);
  game.RunFrames(40);
  EXPECT_EQ(shooter->GetShotCount(), 4) << "the hold from before the panel still fires";
  game.PointerUp();
  game.RunFrames(2);

  game.PointerDown(kCentre);
  game.RunFrames(2);
  game.PointerMove(kSky);
  game.RunFrames(70);
  EXPECT_EQ(shooter->GetShotCount(), 4);
  game.PointerUp();
  game.RunFrames(1);
}

}  // namespace
}  // namespace pf::test
