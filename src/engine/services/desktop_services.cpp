#include "engine/services/desktop_services.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "engine/assets/regular_file.h"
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
  int lockFd = -1;  // the data folder's lock, held while installed
  long heldBy = 0;  // another game holds the folder: its process id (-1: not known)
};

// Takes the data folder for this process alone: the lock file holds the
// process id of the game that has it, and the system lets go of the lock
// when that game ends, however it ends. False when another game holds it.
bool TakeDataFolder(const std::string& dir, DesktopServices& d) {
  std::string why;
  int fd = OpenRegularFileForUpdate(dir + "/" + kLockFileName, why);
  // A folder where no lock file can be made cannot be written either: the
  // saves only read it, and two games reading do no harm.
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
      // The lock holds without the number: only the message loses it.
    }
    d.lockFd = fd;
    return true;
  }
  int err = errno;
  if (err != EWOULDBLOCK) {
    ::close(fd);
    return true;  // a file system without locks: as before, unguarded
  }
  char text[32] = {};
  ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
  d.heldBy = pid > 0 ? pid : -1;
  ::close(fd);
  return false;
}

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
  d.heldBy = 0;
  // A second game on the same folder would overwrite the first one's saves
  // with its own (the stored level went backwards): it gets nothing of the
  // folder, and the program says so and stops.
  const bool folderMade = made.folder && TakeDataFolder(dir, d);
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
  return folderMade && made.screenshots;
}

long DataFolderHeldBy() { return State().installed ? State().heldBy : 0; }

void RetryPendingSaves() {
  if (State().installed && State().store) State().store->RetryIfDue();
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
  if (d.lockFd >= 0) ::close(d.lockFd);  // lets go of the folder
  d.lockFd = -1;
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
