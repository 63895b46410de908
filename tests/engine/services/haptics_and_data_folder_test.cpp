/*
 * Checks the haptics recorder, the choice of the default data folder, and what installing the
 * desktop services does with a good or an unusable folder. Most tests install into a temporary
 * folder, act through the static facades, and then look at the records in memory and the files on
 * disk. Services, clock, environment and current directory belong to the whole process, so each
 * test puts back what it changed. A store file is reopened for checking only after shutdown, which
 * writes pending values.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "core/services/services.h"
#include "core/time.h"
#include "engine/runtime/system_factories.h"
#include "engine/services/data_folder.h"
#include "engine/services/desktop_services.h"
#include "engine/services/service_test_support.h"
#include "engine/services/sqlite_key_value_store.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using test::ErrorCapture;
using test::TempFolder;

// Sets or clears an environment variable for the test, restoring it after.
class ScopedEnv {
 public:
  // Keeps the name as a bare pointer, so it must outlive the object, as the literals here do. The
  // old value is copied, because changing the environment may invalidate what getenv returned. A
  // null value removes the variable, while "" sets it to an empty one.
  ScopedEnv(const char* name, const char* value) : m_Name(name) {
    if (const char* old = getenv(name)) m_Old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // An empty optional means the variable was not set before, so it is removed again rather than
    // left empty.
    if (m_Old)
      setenv(m_Name, m_Old->c_str(), 1);
    else
      unsetenv(m_Name);
  }

 private:
  const char* m_Name;
  std::optional<std::string> m_Old;
};

TEST(HapticsRecorderTest, EachRequestIsRecordedWithFrameAndTimeAndLogged) {
  TempFolder folder;
  ASSERT_TRUE(InstallDesktopServices(folder.Path()));
  // The clock is shared, so it is copied here and put back before the first assertion that could
  // end the test early.
  TimeState saved = GetTimeState();
  GetTimeState().frameCount = 42;
  GetTimeState().gameTime = 1.5;
  GetTimeState().realTime = 2.25;
  Haptics::Play(HapticPattern::LightImpact);
  GetTimeState().frameCount = 43;
  Haptics::Play(HapticPattern::Failure);
  GetTimeState() = saved;

  const auto& requests = RecordedHapticRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].pattern, HapticPattern::LightImpact);
  EXPECT_EQ(requests[0].frame, 42);
  EXPECT_DOUBLE_EQ(requests[0].time, 1.5);
  EXPECT_DOUBLE_EQ(requests[0].realTime, 2.25);
  EXPECT_EQ(requests[1].pattern, HapticPattern::Failure);
  EXPECT_EQ(requests[1].frame, 43);

  auto lines = test::ReadLines(folder / "haptics.log");
  ASSERT_EQ(lines.size(), 2u);
  // Frame, game time and real time with four decimals each, then the pattern's name: 1.5 becomes
  // 1.5000. The file is read before shutdown, so each request must reach it at once.
  EXPECT_EQ(lines[0], "42 1.5000 2.2500 LightImpact");
  EXPECT_EQ(lines[1].substr(0, 3), "43 ");
  EXPECT_NE(lines[1].find("Failure"), std::string::npos);
  ShutdownDesktopServices();
  EXPECT_EQ(RecordedHapticRequests().size(), 2u) << "readable after shutdown";
}

// Each block restores its variables before the next one starts, so no case sees the settings of
// another.
TEST(DataFolderTest, DefaultFollowsXdgDataHomeThenHome) {
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(DefaultDataDir(), "/srv/data/pearlfall");
  }
  {
    // The trailing slash must not lead to a doubled one in the result.
    ScopedEnv xdg("XDG_DATA_HOME", "/srv/data/");
    EXPECT_EQ(DefaultDataDir(), "/srv/data/pearlfall");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", "relative/data");  // not allowed: ignored
    // HOME is set as well wherever the fallback is expected, so the answer does not depend on the
    // machine.
    ScopedEnv home("HOME", "/home/tester");
    EXPECT_EQ(DefaultDataDir(), "/home/tester/.local/share/pearlfall");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", "/home/tester");
    EXPECT_EQ(DefaultDataDir(), "/home/tester/.local/share/pearlfall");
  }
  {
    // A variable that is set but empty counts as not set.
    ScopedEnv xdg("XDG_DATA_HOME", "");
    ScopedEnv home("HOME", "/home/other");
    EXPECT_EQ(DefaultDataDir(), "/home/other/.local/share/pearlfall");
  }
}

TEST(DataFolderTest, InstallMakesTheFolderAndScreenshotsAndPublishesThePath) {
  TempFolder root;
  std::string dir = root / "nested/data";
  // Neither "nested" nor "data" exists yet, so the whole chain of folders has to be made. The
  // added slash is what the path check below expects to be gone.
  ASSERT_TRUE(InstallDesktopServices(dir + "/"));
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_TRUE(fs::is_directory(dir + "/Screenshots"));
  EXPECT_EQ(Application::DataPath(), dir) << "no trailing separator";
  KeyValueStore::SetInt("levelKey", 1);
  // Without a flush the value could still be only in memory.
  KeyValueStore::Flush();
  EXPECT_TRUE(fs::exists(dir + "/save.db"));
  ShutdownDesktopServices();
}

TEST(DataFolderTest, RelativeFolderIsMadeAbsolute) {
  TempFolder root;
  fs::path saved = fs::current_path();
  fs::current_path(root.Path());
  // Results are gathered first and checked only after the services are shut down and the old
  // current directory is back, so a failed check cannot leave later tests in a folder that is
  // deleted.
  bool ok = InstallDesktopServices("rel");
  std::string path = Application::DataPath();
  ShutdownDesktopServices();
  fs::current_path(saved);
  EXPECT_TRUE(ok);
  // Resolves links in the temporary path, since the current directory is reported in resolved
  // form.
  EXPECT_EQ(path, fs::canonical(root.Path()).string() + "/rel");
  EXPECT_TRUE(fs::is_directory(root / "rel/Screenshots"));
}

TEST(DataFolderTest, FolderThatCannotBeMadeIsReportedAndTheGameRunsOnInMemory) {
  TempFolder root;
  // A regular file where a parent folder is needed stops even a root process, which permission
  // bits might not.
  test::WriteFile(root / "blocked", "a file where the folder should be");
  ErrorCapture errors;
  EXPECT_FALSE(InstallDesktopServices(root / "blocked/data"));
  ASSERT_EQ(errors.Lines().size(), 1u) << "said once, for the store, the logs and the screenshots";
  EXPECT_NE(errors.Lines()[0].find(root / "blocked/data"), std::string::npos) << errors.Lines()[0];
  EXPECT_NE(errors.Lines()[0].find("kept for this run only"), std::string::npos) << errors.Lines()[0];
  KeyValueStore::SetInt("levelKey", 3);
  // Flushing with nowhere to write must neither fail nor lose the value, and no second message is
  // expected.
  KeyValueStore::Flush();
  EXPECT_EQ(KeyValueStore::GetInt("levelKey"), 3);
  Analytics::Initialize();
  Analytics::Progression(ProgressionStatus::Start, "Level 3");
  Haptics::Play(HapticPattern::Selection);
  EXPECT_EQ(RecordedAnalyticsEvents().size(), 1u);
  EXPECT_EQ(RecordedHapticRequests().size(), 1u);
  ShutdownDesktopServices();
  // The file in the way must be left as it was, not replaced by a folder.
  EXPECT_EQ(test::ReadFile(root / "blocked"), "a file where the folder should be");
}

TEST(DataFolderTest, ScreenshotsInTheWayAsAFileIsReportedAndTheSavesAreStillKept) {
  TempFolder root;
  test::WriteFile(root / "Screenshots", "not a folder");
  ErrorCapture errors;
  // The result is false although the saves work: it also covers the screenshots folder, so it does
  // not mean that nothing is stored.
  EXPECT_FALSE(InstallDesktopServices(root.Path()));
  ASSERT_EQ(errors.Lines().size(), 1u);
  EXPECT_NE(errors.Lines()[0].find(root / "Screenshots"), std::string::npos) << errors.Lines()[0];
  EXPECT_NE(errors.Lines()[0].find("screenshots are not saved"), std::string::npos) << errors.Lines()[0];
  // Ends the test on null, because the next line dereferences the pointer.
  ASSERT_NE(DesktopStore(), nullptr);
  EXPECT_TRUE(DesktopStore()->IsDurable());
  // Not flushed here, so the value read back below proves that shutdown wrote it.
  KeyValueStore::SetInt("levelKey", 4);
  Analytics::Initialize();
  ShutdownDesktopServices();
  EXPECT_EQ(SqliteKeyValueStore(root / "save.db").Get("levelKey"), 4);
  // The single line is the one written by Initialize, which shows that the log works without the
  // screenshots folder too.
  EXPECT_EQ(test::ReadLines(root / "analytics.jsonl").size(), 1u);
  EXPECT_EQ(test::ReadFile(root / "Screenshots"), "not a folder");
}

}  // namespace
}  // namespace pf
