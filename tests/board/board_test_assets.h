#pragma once
// A tiny assets folder for the shooter, target and board tests: project
// settings with the game's tags and layers, the pooled templates a level
// needs (markers, projectile, pearls, tea), and the game root as a scene
// object the tests put in front of their own objects.
//
//   BoardAssets assets;
//   TestGame game(assets.Options());
//   game.LoadSceneJson(Level({R"({"name": "Cup", ...})"}));
//   StartLevel(game);   // the level-load hooks of the root, level unpaused

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/object/world.h"
#include "flow/ui_manager.h"
#include "harness/test_game.h"
#include "services/object_pool.h"

namespace pf::test {

inline void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

class BoardAssets {
 public:
  BoardAssets() {
    namespace fs = std::filesystem;
    std::random_device rd;
    m_Dir = (fs::temp_directory_path() /
             ("pearlfall-board-assets-" + std::to_string(getpid()) + "-" + std::to_string(rd())))
                .string();
    fs::path dir(m_Dir);
    WriteTextFile(dir / "project.json", R"({
      "tags": ["Canvas", "Controller", "Collector", "CountUI", "Cup", "2D_Boba", "Metaball_liquid", "Player"],
      "layers": {"0": "Default", "5": "UI", "8": "3D", "9": "Hitable", "10": "Floor", "11": "Board"},
      "noCollide": [["3D", "Board"]],
      "buildScenes": ["Scene0"],
      "physicsStep": 0.02, "maxPhysicsStepsPerFrame": 8, "queriesHitTriggers": true,
      "gravity2D": -9.81, "gravity3D": -9.81})");
    // Effects and markers: a particle system that shows where it was spawned.
    WriteTextFile(dir / "templates/Marker.json",
                  R"({"root": {"name": "Marker", "components": [{"type": "ParticleSystem"}]}})");
    // The shot: a small sphere that flies without gravity.
    WriteTextFile(dir / "templates/Projectile.json", R"({"root": {"name": "Projectile", "components": [
        {"type": "Rigidbody", "useGravity": false, "mass": 0.1},
        {"type": "SphereCollider", "radius": 0.15},
        {"type": "Projectile", "c_Layers": ["3D", "Hitable", "Board"]}]}})");
    WriteTextFile(dir / "templates/Pearl.json",
                  R"({"root": {"name": "Pearl", "tag": "2D_Boba", "layer": "Board",
        "components": [{"type": "Rigidbody2D", "interpolation": "Interpolate"},
                       {"type": "CircleCollider2D", "radius": 0.1}]}})");
    WriteTextFile(dir / "templates/Tea.json", R"({"root": {"name": "Tea", "tag": "Metaball_liquid",
        "layer": "Board", "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.1}]}})");
    WriteTextFile(dir / "materials/CupPink.json", R"({"kind": "lit", "colors": {"_Color": "#ff88aa"}})");
    WriteTextFile(dir / "materials/FlashWhite.json", R"({"kind": "flat", "colors": {"_Color": "#ffffff"}})");
  }
  ~BoardAssets() {
    std::error_code ec;
    std::filesystem::remove_all(m_Dir, ec);
  }
  BoardAssets(const BoardAssets&) = delete;
  BoardAssets& operator=(const BoardAssets&) = delete;

  const std::string& Dir() const { return m_Dir; }
  TestGameOptions Options() const {
    TestGameOptions o;
    o.assetsDir = m_Dir;
    return o;
  }

 private:
  std::string m_Dir;
};

// The game root as a level scene's first object: hub with its panels, the
// game-feel services, the pool with every key the board and shooter spawn,
// and the shot display.
inline std::string RootObjectJson(int pearlPoolSize = 40, int projectilePoolSize = 6) {
  std::string pearls = std::to_string(pearlPoolSize);
  std::string shots = std::to_string(projectilePoolSize);
  return R"({"id": "root", "name": "Root", "tag": "Canvas", "components": [
      {"type": "UIManager", "c_EndLevelWin": {"ref": "win"}, "c_EndLevelLose": {"ref": "lose"},
       "c_GameOver": {"ref": "over"}, "c_StartTutorial": {"ref": "start"}, "c_Loading": {"ref": "loading"},
       "c_ScoreText": {"ref": "score"}, "c_ScoreImage": {"ref": "score"}},
      {"type": "Utility"},
      {"type": "ObjectPool", "pools": [
        {"tag": "Tap", "templateObject": {"template": "Marker"}, "size": 3},
        {"tag": "BobaHit", "templateObject": {"template": "Marker"}, "size": 3},
        {"tag": "Splat1", "templateObject": {"template": "Marker"}, "size": 2},
        {"tag": "Splat2", "templateObject": {"template": "Marker"}, "size": 2},
        {"tag": "Splat3", "templateObject": {"template": "Marker"}, "size": 2},
        {"tag": "Impact", "templateObject": {"template": "Marker"}, "size": 3},
        {"tag": "BobaProjectile", "templateObject": {"template": "Projectile"}, "size": )" +
         shots + R"(},
        {"tag": "BobaPearl", "templateObject": {"template": "Pearl"}, "size": )" +
         pearls + R"(},
        {"tag": "Tea", "templateObject": {"template": "Tea"}, "size": 4}]},
      {"type": "ShotUI", "c_ShotText": {"ref": "shots"}}],
    "children": [
      {"id": "win", "name": "Win", "active": false},
      {"id": "lose", "name": "Lose", "active": false},
      {"id": "over", "name": "GameOver", "active": false},
      {"id": "start", "name": "Start", "active": false},
      {"id": "loading", "name": "Loading", "active": false},
      {"id": "score", "name": "Score", "components": [{"type": "Text"}, {"type": "AnimatedText"}, {"type": "Image"}]},
      {"id": "shots", "name": "Shots", "components": [{"type": "Text"}, {"type": "AnimatedText"}]}]})";
}

// A scene file: the root, then the given objects.
inline std::string Level(const std::vector<std::string>& objects, int pearlPoolSize = 40) {
  std::string json = R"({"objects": [)" + RootObjectJson(pearlPoolSize);
  for (const std::string& o : objects) json += ",\n" + o;
  return json + "]}";
}

// The pieces of a board around its cups, as objects of a level scene: the
// main camera, the count display, the shooter (the hand at (-6, 6), level
// with a cup at its height), the middle overflow far off to the side, and
// the collector 20 wide at y = -6 with its faces, effects and emote.
inline const char* const kBoardCameraJson =
    R"({"name": "Camera", "tag": "MainCamera", "position": [0, 0, -20], "components": [{"type": "Camera"}]})";
inline const char* const kCountDisplayJson =
    R"({"name": "CountUI", "tag": "CountUI", "components": [{"type": "Text"}, {"type": "AnimatedText"}]})";
inline const char* const kShooterJson =
    R"({"name": "Hand", "tag": "Controller", "components": [{"type": "Controller", "c_LayerMask": ["3D"],
        "c_StrawLaunchParticles": {"ref": "puff"}, "c_FireDeform": {"ref": "straw"},
        "c_StartPosition": [-6, 6, 0], "c_StrawEnd": {"ref": "tip"}, "c_HandPivot": {"ref": "pivot"}}],
      "children": [{"id": "pivot", "name": "Pivot", "children": [{"id": "tip", "name": "Tip"}]},
        {"id": "puff", "name": "Puff", "components": [{"type": "ParticleSystem"}]},
        {"id": "straw", "name": "Straw", "components": [{"type": "FireDeform", "c_StartFire": {"ref": "kick"},
           "c_EndFire": {"ref": "rest"}, "c_Deformer": {"ref": "driver"}}],
         "children": [{"id": "kick", "name": "Kick"}, {"id": "rest", "name": "Rest"},
                      {"id": "driver", "name": "Driver"}]}]})";
inline const char* const kMiddleOverflowJson =
    R"({"id": "mid", "name": "OverflowMid", "position": [40, 0, 0], "components": [
        {"type": "BoxCollider2D", "isTrigger": true}, {"type": "Overflow"}]})";
inline const char* const kCollectorJson =
    R"({"name": "Collector", "tag": "Collector", "position": [0, -6, 0], "components": [
        {"type": "BoxCollider2D", "isTrigger": true, "size": [20, 1]},
        {"type": "Collector", "c_Face0": {"ref": "face0"}, "c_Face1": {"ref": "face1"}, "c_Face2": {"ref": "face2"},
         "c_Emotes": [{"ref": "emote"}, {"ref": "emote"}, {"ref": "emote"}],
         "c_WinConfetti": {"ref": "fx"}, "c_LevelUp": {"ref": "fx"}, "c_OverflowMid": {"ref": "mid"}}],
      "children": [{"id": "face0", "name": "Face0"}, {"id": "face1", "name": "Face1", "active": false},
        {"id": "face2", "name": "Face2", "active": false},
        {"id": "fx", "name": "Fx", "components": [{"type": "ParticleSystem"}]},
        {"id": "emote", "name": "Emote", "components": [{"type": "Emote"}]}]})";

// What the level lifecycle does after a level load (hub, services, pool),
// then the first tap's unpause; the logger, which the services switch off
// when the root starts, is switched back on for the test's captures.
inline void StartLevel(TestGame& game, bool unpause = true) {
  SceneObject* root = game.GetWorld().FindWithTag("Canvas");
  root->GetComponent<UIManager>()->OnLoadLevel();
  root->GetComponent<ObjectPool>()->OnLoadLevel();
  game.RunFrames(1);  // starts run here (the services silence the logger)
  logging::SetEnabled(true);
  if (unpause) {
    UIManager& hub = *root->GetComponent<UIManager>();
    hub.InitStartTutorial(false);
    hub.levelNotStarted = false;  // as after the first tap
  }
}

inline UIManager& Hub(TestGame& game) {
  return *game.GetWorld().FindWithTag("Canvas")->GetComponent<UIManager>();
}

}  // namespace pf::test
