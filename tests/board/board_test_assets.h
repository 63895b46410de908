#pragma once
// A tiny assets folder for the shooter, target and board tests: project
// settings with the game's tags and layers, the pooled templates a level
// needs (markers, projectile, pearls, tea), and the harness's game root
// with their pool, as a scene object the tests put in front of their own.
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
#include "harness/game_root.h"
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

// The game root as a level scene's first object: the harness's root (hub
// with its panels, the game-feel services) with a pool of every key the
// board and shooter spawn, and the shot display.
inline GameRootOptions BoardRootOptions(int pearlPoolSize = 40, int projectilePoolSize = 6) {
  GameRootOptions o;
  o.shotDisplay = true;
  auto pool = [](const char* tag, const char* templateName, int size) {
    return nlohmann::json{{"tag", tag}, {"templateObject", {{"template", templateName}}}, {"size", size}};
  };
  o.pools = nlohmann::json::array({pool("Tap", "Marker", 3), pool("BobaHit", "Marker", 3),
                                   pool("Splat1", "Marker", 2), pool("Splat2", "Marker", 2),
                                   pool("Splat3", "Marker", 2), pool("Impact", "Marker", 3),
                                   pool("BobaProjectile", "Projectile", projectilePoolSize),
                                   pool("BobaPearl", "Pearl", pearlPoolSize), pool("Tea", "Tea", 4)});
  return o;
}
inline std::string RootObjectJson(int pearlPoolSize = 40, int projectilePoolSize = 6) {
  return GameRootJson(BoardRootOptions(pearlPoolSize, projectilePoolSize)).dump();
}

// A scene file: the root, then the given objects.
inline std::string Level(const nlohmann::json& root, const std::vector<std::string>& objects) {
  std::string json = R"({"objects": [)" + root.dump();
  for (const std::string& o : objects) json += ",\n" + o;
  return json + "]}";
}
inline std::string Level(const std::vector<std::string>& objects, int pearlPoolSize = 40) {
  return Level(GameRootJson(BoardRootOptions(pearlPoolSize)), objects);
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
