/*
 * Chooses the per-user data path and makes the folders in it. Both ways of choosing a default path
 * end in NormalizeDataDir, and MakeDataFolder reports through its two flags how far it got.
 */
#include "engine/services/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/log.h"

namespace pf {
namespace fs = std::filesystem;

namespace {
std::string HomeDir() {
  // An empty HOME counts as unset.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit, hence the 16384 fallback.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives 0 with found null, so both are checked. The name points into
  // buffer, and returning it as a string copies it in time.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}
}  // namespace

std::string DefaultDataDir() {
  // A relative XDG_DATA_HOME is invalid and is ignored, as the base
  // directory rules require.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return NormalizeDataDir(std::string(xdg) + "/pearlfall");
  std::string home = HomeDir();
  if (!home.empty()) return NormalizeDataDir(home + "/.local/share/pearlfall");
  return NormalizeDataDir("pearlfall-data");
}

std::string NormalizeDataDir(const std::string& dir) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(dir), ec);
  if (ec) p = fs::path(dir);
  // Works on the text alone, without resolving symbolic links: "/a/./b/../c/" becomes "/a/c/",
  // then "/a/c". The size test keeps the root "/" whole.
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

DataFolderState MakeDataFolder(const std::string& dir) {
  // Makes `folder`; false with the reason when it is not a folder after.
  auto make = [](const fs::path& folder, std::string& why) {
    std::error_code ec;
    // The return value is false for a folder that already exists, so success is judged by ec and
    // is_directory instead.
    fs::create_directories(folder, ec);
    if (!ec && fs::is_directory(folder, ec)) return true;
    why = ec ? ec.message() : "it is not a folder";
    return false;
  };
  DataFolderState state;
  std::string why;
  if (!make(dir, why)) {
    ReportError("data folder: cannot make " + dir + ": " + why +
                "; progress, analytics and haptics are kept for this run only and screenshots are not saved");
    return state;
  }
  state.folder = true;
  const fs::path screenshots = fs::path(dir) / "Screenshots";
  if (!make(screenshots, why)) {
    ReportError("data folder: cannot make " + screenshots.string() + ": " + why +
                "; screenshots are not saved");
    return state;
  }
  state.screenshots = true;
  return state;
}

}  // namespace pf
