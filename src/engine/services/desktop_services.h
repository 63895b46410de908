#pragma once
// The desktop platform services behind the core facades (KeyValueStore,
// Analytics, Haptics, Application::DataPath), all kept in the data folder:
//   <data>/save.db          the key-value store (SQLite)
//   <data>/analytics.jsonl  analytics events, one JSON object per line
//   <data>/haptics.log      haptic requests, one per line
//   <data>/Screenshots/     made at start-up for the screenshot tool
//   <data>/game.lock        taken by the one game that uses the folder
// InstallDesktopServices / ShutdownDesktopServices / DefaultDataDir are
// declared in engine/runtime/system_factories.h. What the installed back ends
// recorded stays readable after shutdown, until the next install.

#include <string>
#include <vector>

#include "core/services/services.h"
#include "engine/services/haptics_recorder.h"

namespace pf {

class SqliteKeyValueStore;

// Analytics progression events of the installed (or last installed) run.
const std::vector<AnalyticsEvent>& RecordedAnalyticsEvents();
// Haptic requests of the installed (or last installed) run.
const std::vector<HapticRequest>& RecordedHapticRequests();
// The installed store, or null.
SqliteKeyValueStore* DesktopStore();
// When another game holds the data folder given to InstallDesktopServices:
// its process id (-1 when not known); 0 otherwise. The services were then
// installed in memory only, and the program should say so and stop.
long DataFolderHeldBy();
// Tries again, without waiting, saves another program kept from being
// written (once a frame; at most every quarter second it touches the file).
void RetryPendingSaves();

// File names inside the data folder.
inline constexpr const char* kStoreFileName = "save.db";
inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";
inline constexpr const char* kHapticsFileName = "haptics.log";
inline constexpr const char* kScreenshotsFolderName = "Screenshots";
inline constexpr const char* kLockFileName = "game.lock";

}  // namespace pf
