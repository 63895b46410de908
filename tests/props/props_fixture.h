#pragma once
// Tiny scenes for the prop tests: a headless game (drawing's visibility pass
// only, no physics or services) that loads a list of objects given as JSON.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/object/scene_object.h"
#include "harness/test_game.h"

namespace pf::test {

using nlohmann::json;

class PropsTest : public ::testing::Test {
 protected:
  void SetUp() override { NewGame(); }

  void NewGame(float frameTime = 1.0f / 60) {
    TestGameOptions o;
    o.physics = false;
    o.ui = false;
    o.services = false;
    game.reset();
    game = std::make_unique<TestGame>(o);
    game->GetEngine().SetFrameTimeOverride(frameTime);
  }

  void Load(const std::vector<json>& objects) {
    json scene = json::object();
    scene["objects"] = objects;
    ASSERT_TRUE(game->LoadSceneJson(scene.dump(), "PropsScene"))
        << (game->LoadErrors().empty() ? std::string("?") : game->LoadErrors().front());
  }

  SceneObject& Obj(const std::string& name) {
    SceneObject* o = game->Find(name);
    if (!o) throw std::runtime_error("no object named " + name);
    return *o;
  }
  Transform& Tf(const std::string& name) { return Obj(name).GetTransform(); }

  std::unique_ptr<TestGame> game;
};

// An object with one component of the given type and fields.
inline json WithComponent(const std::string& name, json component, json position = {0, 0, 0}) {
  return {{"id", name}, {"name", name}, {"position", position}, {"components", json::array({component})}};
}

}  // namespace pf::test
