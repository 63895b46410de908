// project.json: any text in the place of the project settings.
//
// Checked: no crash or sanitizer report; a refused file reports errors that
// name "…/project.json" and leaves the settings passed in untouched; an
// accepted one has a build list and a sane physics step.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/log.h"
#include "core/project.h"
#include "engine/assets/asset_database.h"
#include "fuzz_world.h"

using namespace pf;

namespace {
const std::string& Folder() {
  static std::string folder = [] {
    logging::SetEnabled(false);
    SetErrorConsoleOutput(false);
    std::string base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string f = base + "/pf-fuzz-project-" + std::to_string(getpid());
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(Folder() + "/project.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  AssetDatabase db(Folder());
  ProjectSettings settings;
  settings.startScene = "untouched";
  AssetErrors errors;
  bool ok = db.LoadProject(settings, errors);
  fuzz::CheckErrors(errors);
  if (ok != errors.empty()) fuzz::Fail("project result and errors disagree");
  if (!ok) {
    if (settings.startScene != "untouched") fuzz::Fail("a refused project.json changed the settings");
    for (const AssetError& e : errors)
      if (e.file.size() < 12 || e.file.compare(e.file.size() - 12, 12, "project.json") != 0)
        fuzz::Fail("an error does not name project.json: " + e.Text());
    return 0;
  }
  if (settings.buildScenes.empty()) fuzz::Fail("an accepted project has no build scene");
  if (!(settings.physicsStep > 0 && settings.physicsStep <= 0.5f)) fuzz::Fail("physics step out of range");
  if (settings.maxPhysicsStepsPerFrame < 1 || settings.maxPhysicsStepsPerFrame > 100)
    fuzz::Fail("maxPhysicsStepsPerFrame out of range: " + std::to_string(settings.maxPhysicsStepsPerFrame));
  return 0;
}
