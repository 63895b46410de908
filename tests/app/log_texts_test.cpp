// The lines the game prints, each pinned once, exactly: the level flow's
// announcements, the hub's, the buttons', the shooter's, the cups' and the
// board's, the pool's warning, the runner's, the camera rig's, the props'
// and the tools'. Every row is a tiny scene and what makes the game print
// its lines; the lines must come in the row's order (other lines may come
// between them), and the row's scene must raise no error. The table sits
// with the program's tests because its lines come from every game folder;
// the folders' own tests read the state these lines speak of.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/collector.h"
#include "board/emote.h"
#include "board/multiply_trigger.h"
#include "core/log.h"
#include "core/physics/physics3d.h"
#include "core/services/services.h"
#include "engine/assets/asset_database.h"
#include "flow/play_again_button.h"
#include "flow/play_button.h"
#include "flow/ui_manager.h"
#include "harness/game_root.h"
#include "runner/player_move.h"
#include "runner/player_state.h"
#include "runner/runner_fixture.h"
#include "services/object_pool.h"
#include "targets/boba_cup.h"
#include "targets/building_obstacle.h"
#include "targets/projectile.h"

namespace pf::test {
namespace {

using nlohmann::json;

struct LogTextCase {
  const char* name;  // the row's name in the test list
  std::vector<std::string> lines;
  std::function<void(TestGame&)> make;  // the scene and the action that print them
  bool warnings = false;                // the lines are warnings
  bool gpu = false;                     // frames drawn for real, on a 360 × 640 screen
};

void PrintTo(const LogTextCase& c, std::ostream* os) { *os << c.name; }

// Whether `expected` appears in `printed` in its order, other lines between.
bool InOrder(const std::vector<std::string>& printed, const std::vector<std::string>& expected) {
  size_t next = 0;
  for (const std::string& line : printed)
    if (next < expected.size() && line == expected[next]) ++next;
  return next == expected.size();
}

std::string Listed(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  \"" + l + "\"\n";
  return out.empty() ? "  (nothing)\n" : out;
}

// --- the scenes --------------------------------------------------------------

// The boot scene's root (the level flow's managers, the panels' buttons) in a
// scene of that name, with a collector beside it as a level has one; the
// level scenes 1 to 3 are there to be loaded.
void LoadBootRoot(TestGame& game, const std::string& sceneName) {
  for (int n = 1; n <= 3; ++n) {
    AssetErrors errors;
    const std::string name = "Scene" + std::to_string(n);
    ASSERT_NE(
        game.Assets().CompileSceneText(name, SceneText(json::array({{{"name", name + "Marker"}}})), errors),
        nullptr);
  }
  GameRootOptions o;
  o.bootManagers = true;
  json collector = {{"name", "Collector"}, {"tag", "Collector"}};
  ASSERT_TRUE(game.LoadSceneJson(SceneText(json::array({GameRootJson(o), collector})), sceneName))
      << ::testing::PrintToString(game.LoadErrors());
}

// The root's hub after a first frame (the services switch the logger off as
// they start: it is switched on again).
UIManager& StartedHub(TestGame& game) {
  game.RunFrames(1);
  logging::SetEnabled(true);
  return *game.GetWorld().FindWithTag("Canvas")->GetComponent<UIManager>();
}

// The button under a panel of the root, started: the panel is shown and a
// frame runs.
template <class T>
T& ShownButton(TestGame& game, const char* panel) {
  for (Transform* t : game.GetWorld().FindWithTag("Canvas")->GetTransform().Children()) {
    if (t->Owner().Name() != panel) continue;
    t->Owner().SetActive(true);
    game.RunFrames(1);
    if (T* button = t->Owner().GetComponentInChildren<T>()) return *button;
  }
  throw std::runtime_error(std::string("no button under ") + panel);
}

// A board level with the harness's game root, started and unpaused.
void PlayLevel(TestGame& game, const std::vector<std::string>& objects) {
  ASSERT_TRUE(game.LoadSceneJson(Level(objects))) << ::testing::PrintToString(game.LoadErrors());
  StartLevel(game);
}

const char* const kBand = R"({"name": "Band", "components": [{"type": "Emote",
    "c_Face1": {"ref": "bandRest"}, "c_Face2": {"ref": "bandJoy"}, "m_HasEmotion": true}],
  "children": [{"id": "bandRest", "name": "Rest"}, {"id": "bandJoy", "name": "Joy", "active": false}]})";

// The board around the collector: camera, count display, shooter, overflow.
std::vector<std::string> Board(std::vector<std::string> more = {}) {
  std::vector<std::string> objects = {kBoardCameraJson, kCountDisplayJson, kShooterJson, kMiddleOverflowJson,
                                      kCollectorJson};
  objects.insert(objects.end(), more.begin(), more.end());
  return objects;
}

Collector& TheCollector(TestGame& game) { return *game.FindComponent<Collector>("Collector"); }

const char* const kSeenCup = R"({"id": "seen", "name": "SeenCup", "tag": "Cup",
    "components": [{"type": "MeshRenderer", "mesh": "Cup"}, {"type": "BobaCup", "c_MeshRenderer": {"ref": "seen"}}]})";

// A still cup at the origin (no gravity, mass 1).
const char* const kStillCup = R"({"id": "cup", "name": "Cup", "tag": "Cup", "layer": "3D",
  "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false, "mass": 1},
    {"type": "MeshRenderer", "mesh": "Cup", "material": {"material": "FlashWhite"}},
    {"type": "CupContents"},
    {"type": "BobaCup", "c_CupContents": {"ref": "cup"}, "c_CupMat": {"material": "CupPink"},
     "c_FlashColor": {"material": "FlashWhite"}, "c_MeshRenderer": {"ref": "cup"}}]})";

Projectile& PooledShot(Vec3 at) {
  return *ObjectPool::Instance->SpawnFromPool("BobaProjectile", at)->GetComponent<Projectile>();
}

void Press(TestGame& game, Vec2 screen) {
  game.Tap(screen);
  game.RunFrames(3);
}

// --- the table ---------------------------------------------------------------

std::vector<LogTextCase> Cases() {
  return {
      // The level flow.
      {"BootOnAFirstRun",
       {"Level Loaded: Scene0", "load level 1", "Load level 1"},
       [](TestGame& game) { LoadBootRoot(game, "Scene0"); }},
      {"BootWithAStoredLevel",
       {"Level Loaded: Scene0", "Save: Load Level Data 3", "Load level 3"},
       [](TestGame& game) {
         KeyValueStore::SetInt("levelKey", 3);
         LoadBootRoot(game, "Scene0");
       }},
      {"ALevelSceneLoaded",
       {"Level Loaded: Scene2", "InitStartTutorial True, level over False"},
       [](TestGame& game) { LoadBootRoot(game, "Scene2"); }},
      // The hub.
      {"TheStartCallWhileTheLevelIsOver",
       {"InitStartTutorial False, level over True"},
       [](TestGame& game) {
         PlayLevel(game, {});
         UIManager::s_IsLevelOver = true;
         Hub(game).InitStartTutorial(false);
       }},
      {"AWonLevelEnds",
       {"Finish Game: True: 42"},
       [](TestGame& game) {
         PlayLevel(game, {});
         Hub(game).m_Score = 42;
         Hub(game).EndLevel(true);
       }},
      {"ALostLevelEnds",
       {"Finish Game: False: 42"},
       [](TestGame& game) {
         PlayLevel(game, {});
         Hub(game).m_Score = 42;
         Hub(game).EndLevel(false);
       }},
      {"GameOver",
       {"InitGameOver()"},
       [](TestGame& game) {
         PlayLevel(game, {});
         Hub(game).InitGameOver();
       }},
      // The buttons.
      {"AnEndPanelButtonStarts",
       {"Get button RetryButton"},
       [](TestGame& game) {
         LoadBootRoot(game, "Hub");
         StartedHub(game);
         ShownButton<PlayAgainButton>(game, kLosePanel);
       }},
      {"RetryClicked",
       {"button clicked", "Game Finished Event: Fail Level: 7"},
       [](TestGame& game) {
         LoadBootRoot(game, "Hub");
         StartedHub(game).m_Score = 7;
         ShownButton<PlayAgainButton>(game, kLosePanel).TaskOnClick();
       }},
      {"NextClicked",
       {"button clicked", "Game Finished Event: Next Level: 7"},
       [](TestGame& game) {
         LoadBootRoot(game, "Hub");
         StartedHub(game).m_Score = 7;
         ShownButton<PlayAgainButton>(game, kWinPanel).TaskOnClick();
       }},
      {"PlayClicked",
       {"button clicked"},
       [](TestGame& game) {
         LoadBootRoot(game, "Hub");
         StartedHub(game);
         ShownButton<PlayButton>(game, kStartPanel).TaskOnClick();
       }},
      // The shooter and the targets.
      {"TheShooterLoadsItsLevel",
       {"OnLevelLoaded "},
       [](TestGame& game) { ASSERT_TRUE(game.LoadSceneJson(Level(Board()))); }},
      {"AShotStrikesAHitLayer",
       {"Collision 3D~~~~~~~~~~~~~~~~"},
       [](TestGame& game) {
         PlayLevel(game, {R"({"name": "Wall", "layer": "Hitable", "position": [0, 0, 30],
             "components": [{"type": "BoxCollider"}]})"});
         PooledShot({0, 0, -20}).ProcessHit(*game.FindComponent<Collider>("Wall"), {0, 0, 0});
       }},
      {"AShotPushesAPearl",
       {"Hit 2D Pearl"},
       [](TestGame& game) {
         PlayLevel(game, {R"({"name": "Pearl", "tag": "2D_Boba", "layer": "Board", "position": [0.5, 0, 3],
             "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.1}]})"});
         game.RunFrames(2);
         PooledShot({0, 0, 0}).BobaHit2D({0, 0, 0}, 1);
       }},
      // The raw knock, before the cup adds its lift (the body flies at -0.8).
      {"ACupKnockedFromAbove",
       {"Cup Direction (0.00, -1.00, 0.00)"},
       [](TestGame& game) {
         PlayLevel(game, {kStillCup});
         game.FindComponent<BobaCup>("Cup")->HitCup({0, 1, 0});
       }},
      {"AnObstacleStruckTwiceInItsCoolDown",
       {"Hit Ball", "Hit Ball"},
       [](TestGame& game) {
         PlayLevel(
             game,
             {R"({"name": "Tower", "components": [{"type": "BoxCollider"}, {"type": "BuildingObstacle"}]})",
              R"({"name": "Ball", "position": [5, 0, 0], "components": [{"type": "SphereCollider"}]})"});
         ContactPoint contact{};
         Collision report;
         report.collider = game.FindComponent<Collider>("Ball");
         report.contacts = &contact;
         report.contactCount = 1;
         auto& tower = *game.FindComponent<BuildingObstacle>("Tower");
         tower.OnCollisionEnter(report);
         game.RunSeconds(0.1f);
         tower.OnCollisionEnter(report);
       }},
      // The board.
      {"TheCollectorStarts",
       {"counterUI: CountUI (SceneObject)",
        "CountText: CountUI (AnimatedText) c_TextMeshCount: CountUI (Text)"},
       [](TestGame& game) {
         PlayLevel(game, Board());
         TheCollector(game).OnStart();  // again, with the logger on
       }},
      {"TheCupTestMeetsAStandingCup",
       {"All Cups Hit: False SeenCup"},
       [](TestGame& game) {
         PlayLevel(game, Board({kSeenCup}));
         game.RunFrames(1);  // a drawn frame: the cup is seen
         TheCollector(game).AllCupsHit();
       }},
      {"TheCupTestWithoutCups",
       {"All Cups Hit: True"},
       [](TestGame& game) {
         PlayLevel(game, Board());
         TheCollector(game).AllCupsHit();
       }},
      {"TheBandEmotes",
       {"Emote: 0", "Emote"},
       [](TestGame& game) {
         PlayLevel(game, Board({kBand}));
         TheCollector(game).c_Emotes[0] = game.FindComponent<Emote>("Band");
         TheCollector(game).Emote();
       }},
      {"AGateMarksADebugPosition",
       {"Target Position (1.00, 2.00, 3.00)"},
       [](TestGame& game) {
         PlayLevel(game, {R"({"name": "Gate", "components": [{"type": "BoxCollider2D", "isTrigger": true},
             {"type": "MultiplyTrigger", "c_Multiply": 2}]})"});
         game.FindComponent<MultiplyTrigger>("Gate")->DebugSpawnSphere({1, 2, 3});
       }},
      // The pool: no space between the key and "doesn't".
      {"ThePoolLacksAKey",
       {"Pool with tag Nopedoesn't exist."},
       [](TestGame& game) {
         PlayLevel(game, {});
         ObjectPool::Instance->SpawnFromPool("Nope", {});
       },
       /*warnings=*/true},
      // The runner course.
      {"TheRunnerDunks",
       {"SetDunking: True", "SetDunking: False"},
       [](TestGame& game) {
         ASSERT_TRUE(game.LoadSceneJson(
             RunnerLevel({R"({"name": "State", "components": [{"type": "PlayerState"}]})"})));
         StartLevel(game);
         PlayerState& state = *game.FindComponent<PlayerState>("State");
         state.SetDunking(true);
         state.SetDunking(false);
       }},
      {"TheKnockbackCoolDownEnds",
       {"Set knockback: false ~~~~~~~~~~~~~~~~~~"},
       [](TestGame& game) {
         ASSERT_TRUE(game.LoadSceneJson(
             RunnerLevel({R"({"name": "State", "components": [{"type": "PlayerState"}]})"})));
         StartLevel(game);
         game.FindComponent<PlayerState>("State")->KnockbackTimer();
         game.RunSeconds(0.6f);
       }},
      {"TheRunnerLoadsItsLevel",
       {"Load Player Move TestScene"},
       [](TestGame& game) {
         ASSERT_TRUE(game.LoadSceneJson(RunnerLevel({R"({"name": "Player", "tag": "Player",
             "components": [{"type": "PlayerMove"}]})"})));
         StartLevel(game);
         game.FindComponent<PlayerMove>("Player")->OnLoadLevel();
       }},
      // The camera rig, the crowd, the props, the tools.
      {"TheCameraRigMeasuresItsOffset",
       {"camera offset (0.00, 6.00, -9.00)"},
       [](TestGame& game) {
         ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [
             {"name": "Cam", "components": [{"type": "Camera"},
               {"type": "MoveCamera", "c_Position": [0, 6, -4], "c_ControllerTransform": {"ref": "runner"}}]},
             {"id": "runner", "name": "Runner", "position": [0, 0, 5]}]})"));
         game.RunFrames(1);
       }},
      // Every frame, in the normal mode.
      {"AnArmWithoutItsJoint",
       {"Configurable Joint Check: Arm", "Configurable Joint Check: Arm", "Configurable Joint Check: Arm"},
       [](TestGame& game) {
         ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [
             {"name": "Twin", "children": [{"id": "limb", "name": "TwinArm"}]},
             {"name": "Arm", "components": [{"type": "Rigidbody"},
               {"type": "CopyMotion", "c_TargetLimb": {"ref": "limb"}}]}]})"));
         game.RunFrames(3);
       }},
      {"TheDustStreamPressedThreeTimes",
       {"start", "stop", "start"},
       [](TestGame& game) {
         ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [
             {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
              "components": [{"type": "Camera", "projection": "Orthographic", "orthographicSize": 5}]},
             {"id": "target", "name": "Target"},
             {"id": "dust", "name": "Dust", "components": [{"type": "ParticleSystem"}]},
             {"name": "Wand", "components": [{"type": "PixieDustConstant", "target": {"ref": "target"},
               "fairyDust": {"ref": "dust"}}]}]})"));
         game.RunFrames(1);
         for (int i = 0; i < 3; ++i) Press(game, {540, 960});
       }},
      {"TheScreenshotKey",
       {"width: 360,  height: 640", "saved screenshot"},
       [](TestGame& game) {
         ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
             "position": [0, 0, -10], "components": [{"type": "Camera"}, {"type": "ScreenshotTool"}]}]})"));
         game.RunFrames(2);
         game.Key("3");
         game.RunFrames(2);
       },
       /*warnings=*/false,
       /*gpu=*/true},
  };
}

class LogTexts : public ::testing::TestWithParam<LogTextCase> {};

TEST_P(LogTexts, AreWrittenExactly) {
  const LogTextCase& c = GetParam();
  RunnerAssets assets;
  TestGameOptions options = assets.Options();
  if (c.gpu) {
    options.gpu = true;
    options.screenWidth = 360;
    options.screenHeight = 640;
  }
  TestGame game(options);
  ASSERT_TRUE(!c.gpu || game.HasGpu()) << "no display and no offscreen GL: nothing can be drawn here";
  logging::SetEnabled(true);
  c.make(game);
  const std::vector<std::string>& printed = c.warnings ? game.Logs().Warnings() : game.Logs().Lines();
  EXPECT_TRUE(game.Errors().empty()) << "the row's scene is broken: "
                                     << ::testing::PrintToString(game.Errors());
  EXPECT_TRUE(InOrder(printed, c.lines)) << "expected, in this order:\n"
                                         << Listed(c.lines) << "printed:\n"
                                         << Listed(printed);
}

INSTANTIATE_TEST_SUITE_P(Table, LogTexts, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LogTextCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pf::test
