// Starting the program in a scene other than the boot scene (`--scene
// Scene10`): the game root boots first, then that scene loads in place of the
// stored level, which is left as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "app/program_fixture.h"
#include "app/session.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/project.h"
#include "core/render/camera.h"
#include "core/scene.h"
#include "core/services/services.h"
#include "core/time.h"
#include "core/ui/tween.h"
#include "core/ui/ui.h"
#include "engine/assets/asset_database.h"
#include "engine/input/scripted_input.h"
#include "engine/render/render_system.h"
#include "engine/runtime/system_factories.h"
#include "flow/event_manager.h"
#include "flow/save.h"
#include "flow/ui_manager.h"
#include "harness/shipped_assets.h"
#include "services/object_pool.h"
#include "tools/screenshot_tool.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

class StartScene : public test::ProgramFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ShippedLevelsExist());
    test::ProgramFixture::SetUp();
    KeyValueStore::SetInt("levelKey", 5);
    KeyValueStore::Flush();
    m_ErrorSink = AddErrorSink([this](const std::string& line) { m_Errors.push_back(line); });
    m_Options.headless = true;
  }
  void TearDown() override {
    if (m_DataDir.empty()) return;
    session.reset();
    RemoveErrorSink(m_ErrorSink);
    test::ProgramFixture::TearDown();
  }
  bool Start(const std::string& scene) {
    session = std::make_unique<Session>(m_Options, m_Assets, input, 1);
    return session->Start(scene);
  }
  void Frames(int n) { session->Run(n, nullptr, nullptr); }
  std::string ActiveScene() { return session->GetEngine().GetWorld().ActiveScene().name; }
  std::string AnalyticsText() {
    std::ifstream in(fs::path(m_DataDir) / "analytics.jsonl");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  AppOptions m_Options;
  std::shared_ptr<ScriptedInput> input = std::make_shared<ScriptedInput>();
  std::unique_ptr<Session> session;
  std::vector<std::string> m_Errors;
  int m_ErrorSink = 0;
};

TEST_F(StartScene, EveryLaterSceneOfTheBuildPlaysOnTheBootedRootAndLeavesTheStoredLevel) {
  // Every build scene after the boot scene: the twelve levels and whatever
  // courses come after them.
  std::vector<std::string> scenes(Project().buildScenes.begin() + 1, Project().buildScenes.end());
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    // Errors are collected per scene, so a failure is reported under the scene that caused it.
    m_Errors.clear();
    ASSERT_TRUE(Start(scene));
    Frames(3);
    EXPECT_EQ(ActiveScene(), scene) << "the stored level (Scene5) did not load over it";
    World& world = session->GetEngine().GetWorld();
    SceneObject* root = world.FindWithTag("Canvas");
    ASSERT_NE(root, nullptr) << "the game root came with the boot";
    EXPECT_TRUE(root->IsPersistent());
    EXPECT_TRUE(m_Errors.empty()) << ::testing::PrintToString(m_Errors);
    // Starting elsewhere must not move the player's progress: the stored 5 is read back after
    // every scene.
    EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 5);
    session.reset();
  }
  // All the sessions share one data folder, so a single look after the loop covers the events of
  // every start.
  EXPECT_EQ(AnalyticsText().find("Level 5"), std::string::npos)
      << "no Start event for a level that was not played";
}

// The developer keys work wherever the game goes: "R" loads the scene again
// in every scene of the build list, and each carries the screenshot tool on
// its camera; "3" writes the picture for real in the modes and a level.
TEST_F(StartScene, RAndThreeWorkInEverySceneOfTheBuild) {
  const fs::path shots = fs::path(m_DataDir) / "Screenshots";
  std::vector<std::string> scenes(Project().buildScenes.begin() + 1, Project().buildScenes.end());
  ASSERT_TRUE(Start(scenes.front()));
  World& world = session->GetEngine().GetWorld();
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    m_Errors.clear();
    world.MakeCurrent();
    SceneManager::LoadScene(scene, LoadSceneMode::Single);
    Frames(3);
    ASSERT_EQ(ActiveScene(), scene);
    const Camera* cam = Camera::Main();
    EXPECT_TRUE(cam && cam->GetComponent<ScreenshotTool>()) << "no screenshot tool on the scene's camera";
    const unsigned before = world.ActiveScene().id;
    input->KeyNow(Key::R);
    Frames(3);
    EXPECT_EQ(ActiveScene(), scene);
    EXPECT_NE(world.ActiveScene().id, before) << "R did not load the scene again";
    EXPECT_TRUE(m_Errors.empty()) << ::testing::PrintToString(m_Errors);
  }
  session.reset();

  // Drawn offscreen, as a --capture run is, so that "3" has a picture to take.
  m_Options.captureFile = (fs::path(m_DataDir) / "unused.png").string();
  m_Options.windowWidth = 180;  // small: the picture's content is not the point here
  m_Options.windowHeight = 320;
  for (const char* scene : {"Scene1", "Street", "Runner", "Debug"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(Start(scene));
    const RenderSystem* render = session->GetEngine().GetWorld().Find<RenderSystem>();
    if (!render || !render->HasGpu()) GTEST_SKIP() << "no display and no offscreen GL on this machine";
    Frames(3);
    std::error_code ec;
    fs::remove_all(shots, ec);
    fs::create_directories(shots, ec);
    input->KeyNow(Key::Alpha3);
    Frames(3);
    size_t written = 0;
    for (auto it = fs::directory_iterator(shots, ec); !ec && it != fs::directory_iterator(); ++it) ++written;
    EXPECT_EQ(written, 1u) << "3 wrote no screenshot";
    session.reset();
  }
}

// The Debug scene: its clock waits for START, also after R, and its probe
// says on screen what lies below the pointer.
TEST_F(StartScene, TheDebugClockWaitsForStartAfterRAndTheProbeShowsOnScreen) {
  ASSERT_TRUE(Start("Debug"));
  Frames(3);
  World& world = session->GetEngine().GetWorld();
  auto text = [&](const char* name) {
    for (SceneObject* o : world.Objects())
      if (o->Name() == name && o->ActiveInHierarchy()) return o->GetComponent<Text>()->text;
    return std::string("(no ") + name + ")";
  };
  auto centreOf = [&](const char* name) {
    for (SceneObject* o : world.Objects())
      if (o->Name() == name && o->ActiveInHierarchy()) {
        const Vec4 r = o->GetComponent<RectTransform>()->ScreenRect();
        return Vec2{r.x + r.z * 0.5f, r.y + r.w * 0.5f};
      }
    return Vec2{};
  };
  const Vec2 start = centreOf("Start Timer");
  input->PressNow(start.x, start.y);
  Frames(1);
  input->ReleaseNow();
  Frames(120);
  EXPECT_NE(text("Clock"), "0:45") << "START runs the clock";
  input->KeyNow(Key::R);
  Frames(120);
  EXPECT_EQ(text("Clock"), "0:45") << "after R the clock waits for START";
  // The probe: the pink shelf lies at (-2.5, 2) on a view ten units wide.
  const Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  const Vec3 shelf = cam->WorldToScreenPoint({-2.5f, 2.3f, 0});
  input->MoveNow(shelf.x, shelf.y);
  Frames(2);
  EXPECT_EQ(text("Probe Text"), "Probe: Wall probeShelf");
  input->MoveNow(static_cast<float>(Screen::Width()) * 0.5f, 5);  // below the floor
  Frames(2);
  EXPECT_EQ(text("Probe Text"), "Probe: nothing");
  EXPECT_TRUE(m_Errors.empty()) << ::testing::PrintToString(m_Errors);
}

TEST_F(StartScene, ALevelStartedDirectlyShowsItsStartPanelAndTheFirstTapStartsIt) {
  ASSERT_TRUE(Start("Scene10"));
  Frames(3);
  ASSERT_EQ(ActiveScene(), "Scene10");
  EXPECT_TRUE(UIManager::s_IsPaused) << "the level-load hooks ran: the level waits for its first tap";
  Save* save = session->GetEngine().GetWorld().FindWithTag("Canvas")->GetComponent<Save>();
  EXPECT_EQ(save->LevelNum(), 10) << "a win here goes on to level 11";
  // The press is held over two frames before the release, so the game has frames in which to see
  // each half of the tap.
  input->PressNow(540, 900);
  Frames(2);
  input->ReleaseNow();
  Frames(2);
  EXPECT_FALSE(UIManager::s_IsPaused) << "the tap reached the hub";
  EXPECT_TRUE(m_Errors.empty()) << ::testing::PrintToString(m_Errors);
}

TEST_F(StartScene, TheBootSceneStillLoadsTheStoredLevel) {
  ASSERT_TRUE(Start("Scene0"));
  Frames(2);
  EXPECT_EQ(ActiveScene(), "Scene5");
}

TEST_F(StartScene, AnUnknownSceneIsRefusedBeforeAnythingBoots) {
  EXPECT_FALSE(Start("Scene99"));
  // Start returned false, but the session object exists, so its world can still be searched for a
  // root.
  EXPECT_EQ(session->GetEngine().GetWorld().FindWithTag("Canvas"), nullptr) << "no root booted for it";
  ASSERT_FALSE(m_Errors.empty());
  EXPECT_NE(m_Errors.front().find("Scene99"), std::string::npos) << m_Errors.front();
}

}  // namespace
}  // namespace pf
