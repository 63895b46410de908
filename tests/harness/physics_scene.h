#pragma once
// Tiny scenes for the physics tests: a game with the physics systems only (no
// drawing, UI or services) and a fixture that loads a list of objects and
// steps the physics a number of steps at a time.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "harness/test_game.h"

namespace pf::test {

inline TestGameOptions PhysicsOnlyOptions() {
  TestGameOptions o;
  o.assetsDir = PF_TEST_ASSETS;
  o.render = o.ui = o.services = false;
  return o;
}

// A scene file holding these objects (JSON object texts, comma-separated).
inline std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

template <class Recorder, class BodyType>
class PhysicsSceneTest : public ::testing::Test {
 protected:
  void Load(const std::string& objects) {
    ASSERT_TRUE(game.LoadSceneJson(Scene(objects))) << ::testing::PrintToString(game.LoadErrors());
  }
  Vec3 Pos(const char* name) { return game.Find(name)->GetTransform().Position(); }
  Recorder& Rec(const char* name) { return *game.template FindComponent<Recorder>(name); }
  BodyType& Body(const char* name) { return *game.template FindComponent<BodyType>(name); }
  int64_t Steps() { return game.GetEngine().PhysicsStepCount(); }
  // Runs frames until exactly n more physics steps have run.
  void Step(int n = 1) {
    int64_t target = Steps() + n;
    game.RunUntil([&] { return Steps() >= target; }, 10 * n);
  }

  TestGame game{PhysicsOnlyOptions()};
};

}  // namespace pf::test
