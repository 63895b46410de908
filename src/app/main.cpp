// pearlfall: the game program.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>

#include "app/app_icon.h"
#include "app/autoplay_runs.h"
#include "app/balance_report.h"
#include "app/options.h"
#include "app/output_paths.h"
#include "app/page_loop.h"
#include "app/run_report.h"
#include "app/session.h"
#include "app/stats_overlay.h"
#include "app/stop_signals.h"
#include "core/allocate.h"
#include "core/log.h"
#include "core/project.h"
#include "core/services/services.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/component_reference.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/memory_reserve.h"
#include "engine/runtime/system_factories.h"
#include "engine/services/data_folder.h"
#include "engine/services/desktop_services.h"
#include "engine/window/display_check.h"

using namespace pf;
namespace fs = std::filesystem;

// The program counts its heap allocations for the --stats overlay (one
// increment per allocation; the game runs on one thread).
namespace {
uint64_t g_HeapAllocations = 0;
uint64_t HeapAllocations() { return g_HeapAllocations; }

[[gnu::noinline]] void* CountedAllocate(std::size_t size) {
  ++g_HeapAllocations;
  return AllocateRaw(size);
}
[[gnu::noinline]] void CountedFree(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAllocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAllocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }

namespace {

int Validate(AssetDatabase& db) {
  AssetErrors errors = db.ValidateAll();
  for (const AssetError& e : errors) std::fprintf(stderr, "%s\n", e.Text().c_str());
  if (errors.empty()) {
    std::printf("validate: every file of %s is sound\n", db.Dir().c_str());
    return 0;
  }
  std::fprintf(stderr, "validate: %zu error(s)\n", errors.size());
  ProjectSettings project;
  AssetErrors projectErrors;
  if (!db.LoadProject(project, projectErrors))
    std::fprintf(stderr, "validate: the other files are checked once the project file loads\n");
  return 1;
}

// A bot sets the stored level before every run; without --data-dir it plays
// in a folder of its own, so the player's progress and analytics stay as
// they were.
std::string MakeScratchDataDir() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) return {};
  for (int i = 0; i < 100; ++i) {
    fs::path p = base / ("pearlfall-autoplay-" + std::to_string(getpid()) + "-" + std::to_string(i));
    if (fs::create_directory(p, ec)) return p.string();
  }
  return {};
}

int RunProgram(int argc, char** argv) {
  SetHeapAllocationCounter(&HeapAllocations);
  // SIGINT and SIGTERM end the run as the window's close button does.
  LeaveStopSignalsToTheProgram();
  InstallStopSignals();
  AppOptions opt;
  int exitCode = 0;
  if (!ParseOptions(argc, argv, opt, exitCode)) return exitCode;
  // What the run is to write is checked before the first frame.
  if (std::string trouble = OutputPathsTrouble(opt); !trouble.empty()) {
    std::fprintf(stderr, "pearlfall: %s\n", trouble.c_str());
    return 2;
  }
  if (opt.listComponents) {
    std::fputs(ComponentReferenceMarkdown().c_str(), stdout);
    return 0;
  }
  if (!opt.iconFile.empty()) {
    std::string error;
    if (!WriteAppIcon(opt.iconFile, 256, error)) {
      std::fprintf(stderr, "--write-icon: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }

  AssetDatabase assets(opt.assetsDir.empty() ? AssetDatabase::DefaultAssetsDir() : opt.assetsDir);
  if (opt.validate) return Validate(assets);
  // A window for a player needs a display; without one SDL would fall back
  // to drawing offscreen and the game would run on, unseen, until killed.
  // (The bots play without one, as they always have.)
  // (The page's game draws on the page, which needs no display server.)
  if (!opt.headless && opt.autoplay.empty() && opt.balanceFile.empty() && !PageRunsTheLoop(opt)) {
    if (std::string trouble = WindowDisplayTrouble(); !trouble.empty()) {
      std::fprintf(stderr, "pearlfall: %s; pass --headless to run without a window\n", trouble.c_str());
      return 1;
    }
  }

  AssetErrors projectErrors;
  if (!assets.LoadProject(Project(), projectErrors)) {
    for (auto& e : projectErrors) std::fprintf(stderr, "%s\n", e.Text().c_str());
    return 1;
  }

  std::shared_ptr<ScriptedInput> script;
  if (!opt.inputFile.empty()) {
    InputScriptParse parsed = LoadInputScript(opt.inputFile);
    if (!parsed.ok) {
      std::fprintf(stderr, "%s\n", parsed.error.c_str());
      return 2;
    }
    script = std::make_shared<ScriptedInput>(std::move(parsed.script));
  }

  std::string dataDir = opt.dataDir, scratchDir;
  if (dataDir.empty() && !opt.autoplay.empty()) {
    scratchDir = dataDir = MakeScratchDataDir();
    if (dataDir.empty()) {
      std::fprintf(stderr, "pearlfall: no temporary folder for the bot's saves; give one with --data-dir\n");
      return 1;
    }
  }
  if (dataDir.empty()) dataDir = DefaultDataDir();
  // A data folder that cannot be made or written is said, and play goes on
  // with what cannot be saved kept for the run.
  InstallDesktopServices(dataDir);
  if (long holder = DataFolderHeldBy()) {
    std::string process = holder > 0 ? ", process " + std::to_string(holder) : "";
    std::fprintf(
        stderr,
        "pearlfall: another copy of the game is already running with this data folder (%s%s); close it, "
        "or give this one another --data-dir\n",
        NormalizeDataDir(dataDir).c_str(), process.c_str());
    ShutdownDesktopServices();
    return 1;
  }
  // In the browser the page's frame callback runs the game from here on.
  if (PageRunsTheLoop(opt)) return RunOnPage(opt, assets.Dir(), script);

  RunReport report;
  int result = 0;
  if (!opt.balanceFile.empty()) {
    result = RunBalance(opt, assets, report, stdout, stderr);
  } else if (!opt.autoplay.empty()) {
    result = RunAutoplay(opt, assets, report, stdout);
  } else {
    Session session(opt, assets, script, opt.seed);
    report.Attach(session.GetEngine().GetWorld());
    std::string start = opt.scene.empty() ? Project().startScene : opt.scene;
    if (!session.Start(start)) {
      std::fprintf(stderr, "pearlfall: the start scene '%s' could not be loaded\n", start.c_str());
      result = 1;
    } else {
      long long frames = opt.frames > 0 ? opt.frames : (opt.headless ? 600 : -1);
      report.SetFrames(session.Run(frames, nullptr, &report));
      if (!opt.captureFile.empty() && !session.Capture(opt.captureFile)) {
        std::fprintf(stderr, "pearlfall: could not write the capture %s\n", opt.captureFile.c_str());
        result = 1;
      }
      std::string why;
      if (!opt.audioOutFile.empty() && !session.WriteAudio(opt.audioOutFile, why)) {
        std::fprintf(stderr, "pearlfall: could not write the sound %s: %s\n", opt.audioOutFile.c_str(),
                     why.c_str());
        result = 1;
      }
    }
    report.Detach(session.GetEngine().GetWorld());
  }
  ShutdownDesktopServices();
  if (int signal = StopSignal())
    std::fprintf(stderr,
                 "pearlfall: stopped by %s: the frame in progress was finished and the saves closed\n",
                 signal == SIGINT ? "SIGINT" : "SIGTERM");
  PrintErrorSummary();
  if (!scratchDir.empty()) {
    std::error_code ec;
    fs::remove_all(scratchDir, ec);
  }
  if (std::string why; !opt.reportFile.empty() && !report.Write(opt.reportFile, why)) {
    std::fprintf(stderr, "pearlfall: could not write the report %s: %s\n", opt.reportFile.c_str(),
                 why.c_str());
    result = 1;
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  // Memory running out ends the run at the end of its frame, with a reserve
  // handed back for the teardown, never as an exception (memory_reserve.h).
  InstallMemoryReserve();
  // Errors inside a frame are caught and reported by the engine; this catches
  // what escapes the program's own set-up and tear-down (a data folder the
  // file system refuses), so the saves are still closed with what was set
  // and the exit says why.
  try {
    int result = RunProgram(argc, argv);
    if (!MemoryRanOut()) return result;
    std::fprintf(stderr, "pearlfall: stopped by an error: out of memory\n");
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pearlfall: stopped by an error: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "pearlfall: stopped by an unknown error\n");
  }
  ShutdownDesktopServices();
  return 1;
}
