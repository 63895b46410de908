#pragma once
// Tiny scenes for the level-flow, services and HUD tests: the harness's game
// root as the boot scene has it (hub panels, score display, end-panel
// buttons, the level flow's managers), twelve
// one-object level scenes, and a throw-away assets folder with the project's
// tags and a few pool templates.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "core/object/world.h"
#include "core/time.h"
#include "engine/assets/asset_database.h"
#include "flow/event_manager.h"
#include "flow/ui_manager.h"
#include "harness/game_root.h"
#include "harness/test_game.h"
#include "services/object_pool.h"

namespace pf::test {

using nlohmann::json;

// An assets folder of its own: project settings with the game's tags and
// layers, and the templates the pool tests copy.
class TempAssets {
 public:
  TempAssets() {
    std::random_device rd;
    namespace fs = std::filesystem;
    for (int i = 0; i < 100 && m_Dir.empty(); ++i) {
      fs::path p = fs::temp_directory_path() / ("pearlfall-flow-assets-" + std::to_string(rd()));
      if (fs::create_directory(p)) m_Dir = p.string();
    }
    fs::create_directories(m_Dir + "/templates");
    fs::create_directories(m_Dir + "/scenes");
    Write("project.json", R"({
      "tags": ["Canvas", "Collector", "Controller", "CountUI", "Cup", "2D_Boba"],
      "layers": {"0": "Default", "5": "UI", "8": "3D", "9": "Hitable"},
      "buildScenes": ["Scene0"]})");
    // A marker with its own particle system, placed and turned in the template.
    Write("templates/Marker.json", R"({"root": {
      "name": "Marker", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [{"type": "ParticleSystem"}]}})");
    // Particles only on a child: spawning must not start them.
    Write("templates/ChildParticles.json", R"({"root": {
      "name": "ChildParticles",
      "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem"}]}]}})");
    Write("templates/Plain.json", R"({"root": {"name": "Plain"}})");
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(m_Dir, ec);
  }
  const std::string& Dir() const { return m_Dir; }
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream(m_Dir + "/" + relative) << text;
  }

 private:
  std::string m_Dir;
};

// Screen point of the centre of the screen: every button of the root sits there.
inline Vec2 ScreenCentre() { return {540, 960}; }

// The boot scene's root: the harness's game root with the level flow's
// managers and the panels' buttons.
struct RootOptions : GameRootOptions {
  RootOptions() { bootManagers = true; }
};
inline json GameRoot(const RootOptions& o = {}) { return GameRootJson(o); }

// A level scene: one marker object named after the scene, and optionally a
// collector (its own start fails for want of a shooter; tests set its count).
inline std::string LevelSceneText(int number, bool withCollector) {
  json objects = json::array();
  objects.push_back({{"name", "Level" + std::to_string(number) + "Marker"}});
  if (withCollector)
    objects.push_back(
        {{"name", "Collector"}, {"tag", "Collector"}, {"components", {{{"type", "Collector"}}}}});
  return SceneText(std::move(objects));
}

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClassState();
    TestGameOptions options;
    options.assetsDir = m_Assets.Dir();
    game = std::make_unique<TestGame>(options);
    ASSERT_TRUE(game->LoadErrors().empty()) << game->LoadErrors().front();
  }
  void TearDown() override {
    game.reset();
    ResetClassState();
  }

  // Makes "Scene1" … "Scene12" loadable by name.
  void RegisterLevelScenes(bool withCollector = false) {
    for (int n = 1; n <= 12; ++n) Compile("Scene" + std::to_string(n), LevelSceneText(n, withCollector));
  }
  void Compile(const std::string& name, const std::string& text) {
    AssetErrors errors;
    ASSERT_NE(game->Assets().CompileSceneText(name, text, errors), nullptr)
        << name << ": " << (errors.empty() ? std::string("?") : errors.front().Text());
  }
  // Loads a scene holding only the game root, under `sceneName`.
  void LoadRoot(const RootOptions& o = {}, const std::string& sceneName = "Scene0") {
    ASSERT_TRUE(game->LoadSceneJson(SceneText(json::array({GameRoot(o)})), sceneName))
        << (game->LoadErrors().empty() ? std::string("?") : game->LoadErrors().front());
    root = game->Find("GameRoot");
    ASSERT_NE(root, nullptr);
  }
  // Runs frames, then switches the game's logger back on: the game-feel
  // services switch it off when the root starts, and the tests read the lines.
  void RunFramesLogging(int n) {
    game->RunFrames(n);
    logging::SetEnabled(true);
  }
  template <class T>
  T& RootComponent() {
    T* c = root->GetComponent<T>();
    if (!c) throw std::runtime_error(std::string("the root has no ") + T::kTypeName);
    return *c;
  }
  SceneObject& Child(const char* name) {
    SceneObject* o = nullptr;
    for (Transform* t : root->GetTransform().Children())
      if (t->Owner().Name() == name) o = &t->Owner();
    if (!o) throw std::runtime_error(std::string("the root has no child ") + name);
    return *o;
  }
  const std::string& ActiveSceneName() { return game->GetWorld().ActiveScene().name; }

  TempAssets m_Assets;
  std::unique_ptr<TestGame> game;
  SceneObject* root = nullptr;
};

}  // namespace pf::test
