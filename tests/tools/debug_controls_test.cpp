// Debug controls: "R" reloads the active scene (by build index, or by name
// outside the build list), other keys do not, and the pointer probe names the
// 2D body below the pointer as the main camera sees it.

#include "tools/debug_controls.h"

#include <gtest/gtest.h>

#include <string>

#include "core/scene.h"
#include "core/ui/ui.h"
#include "flow/flow_fixture.h"

namespace pf::test {
namespace {

class ResetGameTest : public FlowTest {
 protected:
  static void CountLoad(void* count, const Scene&, LoadSceneMode) { ++*static_cast<int*>(count); }
  void SetUp() override {
    FlowTest::SetUp();
    SceneManager::SceneLoaded().Subscribe(&CountLoad, &loads);
  }
  void TearDown() override {
    SceneManager::SceneLoaded().Unsubscribe(&CountLoad, &loads);
    FlowTest::TearDown();
  }
  // A scene with the reset object and a marker the test renames.
  void Load(const std::string& name) {
    const std::string text = SceneText(
        json::array({{{"name", "Reset"}, {"components", {{{"type", "ResetGame"}}}}}, {{"name", "Marker"}}}));
    ASSERT_TRUE(game->LoadSceneJson(text, name)) << game->LoadErrors().front();
    loads = 0;
    game->Find("Marker")->SetName("Touched");
  }
  int loads = 0;
};

TEST_F(ResetGameTest, RReloadsTheActiveSceneInOrOutsideTheBuildList) {
  struct Case {
    const char* scene;
    int buildIndex;
  };
  for (const Case& c : {Case{"Scene0", 0}, Case{"Debug", -1}}) {
    Load(c.scene);
    game->Key("R");
    game->RunFrames(3);
    EXPECT_EQ(loads, 1) << c.scene;
    EXPECT_EQ(ActiveSceneName(), c.scene);
    EXPECT_EQ(game->GetWorld().ActiveScene().buildIndex, c.buildIndex);
    EXPECT_NE(game->Find("Marker"), nullptr) << "a fresh copy of " << c.scene;
    EXPECT_EQ(game->Find("Touched"), nullptr);
    EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
  }
}

TEST_F(ResetGameTest, OtherKeysReloadNothing) {
  Load("Scene0");
  for (const char* key : {"T", "3", "Space"}) game->Key(key);
  game->RunFrames(3);
  EXPECT_EQ(loads, 0);
  EXPECT_NE(game->Find("Touched"), nullptr);
}

class DebugButtonTest : public FlowTest {
 protected:
  // An orthographic camera 10 units wide over two boxes side by side; the
  // probe object; and the pointer placed at `screen`.
  void Build() {
    json camera = {
        {"name", "Cam"},
        {"tag", "MainCamera"},
        {"position", {0, 0, -10}},
        {"components", {{{"type", "Camera"}, {"projection", "Orthographic"}, {"orthographicSize", 8.8889}}}}};
    auto box = [](const char* name, float x) {
      return json{{"name", name},
                  {"position", {x, -3, 0}},
                  {"components", {{{"type", "BoxCollider2D"}, {"size", {2, 1}}}}}};
    };
    json text = {{"id", "probeText"},
                 {"name", "Probe Text"},
                 {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}};
    json canvas = {{"name", "Hud"}, {"components", {{{"type", "Canvas"}}}}, {"children", {text}}};
    json probe = {{"name", "Probe"},
                  {"components", {{{"type", "DebugButton"}, {"c_ProbeText", {{"ref", "probeText"}}}}}}};
    ASSERT_TRUE(game->LoadSceneJson(
        SceneText(json::array({camera, box("Left Box", -3), box("Right Box", 3), canvas, probe})), "Debug"))
        << game->LoadErrors().front();
  }
};

TEST_F(DebugButtonTest, ShowsAndLogsTheBodyBelowThePointerAndNothingOverEmptySpace) {
  Build();
  struct Case {
    Vec2 screen;
    const char* logged;  // nullptr: nothing below
  };
  // The screen is 1080 wide for 10 units: x = -3 is pixel 216, x = 3 is 864.
  for (const Case& c : {Case{{216, 1500}, "Left Box"}, Case{{864, 1500}, "Right Box"},
                        Case{{540, 1500}, nullptr}, Case{{216, 100}, nullptr}}) {
    game->Logs().Clear();
    game->PointerMove(c.screen);
    RunFramesLogging(1);
    for (const char* name : {"Left Box", "Right Box"})
      EXPECT_EQ(game->Logs().Contains(name), c.logged && std::string(c.logged) == name)
          << name << " at " << ToString(c.screen);
    // The same on screen: the game's log is off in a normal run.
    EXPECT_EQ(game->FindComponent<Text>("Probe Text")->text,
              std::string("Probe: ") + (c.logged ? c.logged : "nothing"));
  }
}

}  // namespace
}  // namespace pf::test
