#pragma once
// What a run of the program has before its first scene: the game's project
// settings and the desktop services on a data folder of the test's own,
// removed afterwards, with the class-level game state put back.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/log.h"
#include "core/project.h"
#include "core/services/services.h"
#include "core/time.h"
#include "core/ui/tween.h"
#include "engine/assets/asset_database.h"
#include "engine/runtime/system_factories.h"
#include "flow/event_manager.h"
#include "flow/ui_manager.h"
#include "harness/test_game.h"
#include "services/object_pool.h"

namespace pf::test {

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    logging::SetConsoleOutput(false);
    SetErrorConsoleOutput(false);
    std::random_device rd;
    for (int i = 0; i < 100 && m_DataDir.empty(); ++i) {
      fs::path p = fs::temp_directory_path() / ("pearlfall-program-test-" + std::to_string(rd()));
      if (fs::create_directory(p)) m_DataDir = p.string();
    }
    ASSERT_FALSE(m_DataDir.empty());
    Project() = ProjectSettings{};
    AssetErrors errors;
    ASSERT_TRUE(m_Assets.LoadProject(Project(), errors));
    GetServices().analyticsInitialized = false;
    ASSERT_TRUE(InstallDesktopServices(m_DataDir));
  }
  void TearDown() override {
    if (m_DataDir.empty()) return;
    Tween::CancelAll();
    ShutdownDesktopServices();
    GetServices().analyticsInitialized = false;
    ResetClassState();
    logging::SetEnabled(true);
    std::error_code ec;
    std::filesystem::remove_all(m_DataDir, ec);
  }

  std::string m_DataDir;
  AssetDatabase m_Assets{PF_SOURCE_ASSETS};
};

}  // namespace pf::test
