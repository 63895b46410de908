#include "engine/services/desktop_services.h"

#include <memory>

#include "engine/runtime/system_factories.h"
#include "engine/services/data_folder.h"
#include "engine/services/jsonl_analytics.h"
#include "engine/services/sqlite_key_value_store.h"

namespace pf {
namespace {

struct DesktopServices {
  std::unique_ptr<SqliteKeyValueStore> store;
  std::unique_ptr<JsonlAnalytics> analytics;
  std::unique_ptr<HapticsRecorder> haptics;
  bool installed = false;
};

DesktopServices& State() {
  static DesktopServices s;
  return s;
}

}  // namespace

bool InstallDesktopServices(const std::string& dataDir) {
  if (State().installed) ShutdownDesktopServices();
  DesktopServices& d = State();
  std::string dir = NormalizeDataDir(dataDir.empty() ? DefaultDataDir() : dataDir);
  DataFolderState made = MakeDataFolder(dir);
  // Without a folder the game still runs: the services then keep everything
  // in memory for this run (what is not saved was said). A folder without
  // its "Screenshots" still keeps the saves and logs.
  const bool folderMade = made.folder;
  std::string prefix = folderMade ? dir + "/" : std::string();
  d.store = std::make_unique<SqliteKeyValueStore>(folderMade ? prefix + kStoreFileName : std::string());
  d.analytics = std::make_unique<JsonlAnalytics>(folderMade ? prefix + kAnalyticsFileName : std::string());
  d.haptics = std::make_unique<HapticsRecorder>(folderMade ? prefix + kHapticsFileName : std::string());
  d.installed = true;

  Services& s = GetServices();
  s.store = d.store.get();
  s.analytics = d.analytics.get();
  s.haptics = d.haptics.get();
  s.dataPath = dir;
  s.analyticsInitialized = false;  // a fresh client, not yet initialised
  return made.folder && made.screenshots;
}

void ShutdownDesktopServices() {
  DesktopServices& d = State();
  if (!d.installed) return;
  d.installed = false;
  Services& s = GetServices();
  if (s.store == d.store.get()) s.store = nullptr;
  if (s.analytics == d.analytics.get()) s.analytics = nullptr;
  if (s.haptics == d.haptics.get()) s.haptics = nullptr;
  // A clean exit keeps what was set but not yet flushed.
  d.store->Close();
  d.analytics->Close();
  d.haptics->Close();
}

const std::vector<AnalyticsEvent>& RecordedAnalyticsEvents() {
  static const std::vector<AnalyticsEvent> kNone;
  return State().analytics ? State().analytics->Events() : kNone;
}

const std::vector<HapticRequest>& RecordedHapticRequests() {
  static const std::vector<HapticRequest> kNone;
  return State().haptics ? State().haptics->Requests() : kNone;
}

SqliteKeyValueStore* DesktopStore() { return State().installed ? State().store.get() : nullptr; }

}  // namespace pf
