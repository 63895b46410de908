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
#include "core/scene.h"
#include "core/services/services.h"
#include "core/time.h"
#include "core/ui/tween.h"
#include "engine/assets/asset_database.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/system_factories.h"
#include "flow/event_manager.h"
#include "flow/save.h"
#include "flow/ui_manager.h"
#include "harness/shipped_assets.h"
#include "services/object_pool.h"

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
    m_Errors.clear();
    ASSERT_TRUE(Start(scene));
    Frames(3);
    EXPECT_EQ(ActiveScene(), scene) << "the stored level (Scene5) did not load over it";
    World& world = session->GetEngine().GetWorld();
    SceneObject* root = world.FindWithTag("Canvas");
    ASSERT_NE(root, nullptr) << "the game root came with the boot";
    EXPECT_TRUE(root->IsPersistent());
    EXPECT_TRUE(m_Errors.empty()) << ::testing::PrintToString(m_Errors);
    EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 5);
    session.reset();
  }
  EXPECT_EQ(AnalyticsText().find("Level 5"), std::string::npos)
      << "no Start event for a level that was not played";
}

TEST_F(StartScene, ALevelStartedDirectlyShowsItsStartPanelAndTheFirstTapStartsIt) {
  ASSERT_TRUE(Start("Scene10"));
  Frames(3);
  ASSERT_EQ(ActiveScene(), "Scene10");
  EXPECT_TRUE(UIManager::s_IsPaused) << "the level-load hooks ran: the level waits for its first tap";
  Save* save = session->GetEngine().GetWorld().FindWithTag("Canvas")->GetComponent<Save>();
  EXPECT_EQ(save->LevelNum(), 10) << "a win here goes on to level 11";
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
  EXPECT_EQ(session->GetEngine().GetWorld().FindWithTag("Canvas"), nullptr) << "no root booted for it";
  ASSERT_FALSE(m_Errors.empty());
  EXPECT_NE(m_Errors.front().find("Scene99"), std::string::npos) << m_Errors.front();
}

}  // namespace
}  // namespace pf
