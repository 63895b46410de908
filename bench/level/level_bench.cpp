// One full level of each scene of the cycle, played headless by the aiming
// bot through the real input path: simulated seconds per wall-clock second, the share of the
// wall time spent inside physics steps, the peak number of active pearls,
// heap allocations per frame during play once the pools are built, and the
// level load (scene build plus pool build).
//
// PF_BENCH_ALLOC_TRACE=1 also prints where the allocations during play come
// from (call sites, most frequent first).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/session.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/project.h"
#include "core/scene.h"
#include "core/services/services.h"
#include "core/time.h"
#include "engine/assets/asset_database.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/system_factories.h"
#include "heap_counter.h"

namespace pf::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Frames after the load before allocations are counted: the first shot's
// flight and hit, when the physics worlds meet their first contacts.
constexpr int kWarmupFrames = 120;
constexpr int kMaxFrames = 60 * 60;

struct LevelRun {
  double wallSeconds = 0;
  double gameSeconds = 0;
  long long frames = 0;
  double physicsSeconds = 0;
  int peakPearls = 0;
  uint64_t playAllocs = 0;    // every frame after the load
  uint64_t steadyAllocs = 0;  // after the warm-up
  long long steadyFrames = 0;
  double loadMs = 0;
  bool won = false;
  int count = 0;
  int shots = 0;
};

bool Tracing() {
  const char* v = std::getenv("PF_BENCH_ALLOC_TRACE");
  return v && *v && *v != '0';
}

LevelRun PlayLevel(AssetDatabase& assets, int level, bool trace) {
  AppOptions opt;
  opt.headless = true;
  opt.windowWidth = 1080;
  opt.windowHeight = 1920;
  KeyValueStore::SetInt("levelKey", level);
  const std::string scene = "Scene" + std::to_string(level);
  auto input = std::make_shared<ScriptedInput>();
  AutoplayBot bot(BotKind::Aim, input);
  Session session(opt, assets, input, 1);
  Engine& engine = session.GetEngine();
  LevelRun r;
  session.Start("Scene0");
  // The boot scene asks for the level's scene; the frame that applies it
  // builds the level and its pools: that frame's wall time is the level load.
  for (int i = 0; i < 10 && SceneManager::GetActiveScene().name != scene; ++i) {
    auto t0 = Clock::now();
    engine.RunFrame();
    r.loadMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    bot.AfterFrame();
  }
  std::vector<SceneObject*> pearls;
  pearls.reserve(8192);  // the peak count below must not allocate
  uint64_t playStart = HeapAllocationCount(), steadyStart = playStart;
  double physicsStart = engine.PhysicsWallTime();
  double gameStart = Time::GameTime();
  auto t0 = Clock::now();
  for (int frame = 0; frame < kMaxFrames && !bot.Result().finished; ++frame) {
    if (frame == kWarmupFrames) {
      steadyStart = HeapAllocationCount();
      if (trace) StartHeapTrace();
    }
    engine.RunFrame();
    bot.AfterFrame();
    ++r.frames;
    if (frame >= kWarmupFrames) ++r.steadyFrames;
    engine.GetWorld().FindAllWithTag("2D_Boba", pearls);
    r.peakPearls = std::max(r.peakPearls, static_cast<int>(pearls.size()));
  }
  // Stopped at the press of the end-panel button, before the next scene loads.
  uint64_t end = HeapAllocationCount();
  if (trace) StopHeapTrace();
  r.wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  r.gameSeconds = Time::GameTime() - gameStart;
  r.physicsSeconds = engine.PhysicsWallTime() - physicsStart;
  r.playAllocs = end - playStart;
  r.steadyAllocs = end - steadyStart;
  r.won = bot.Result().won;
  r.count = bot.Result().count;
  r.shots = bot.Result().shots;
  return r;
}

void BM_LevelAimingBot(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  logging::SetEnabled(false);
  logging::SetConsoleOutput(false);
  SetErrorConsoleOutput(false);
  fs::path data = fs::temp_directory_path() / "pearlfall-bench-level";
  fs::remove_all(data);
  fs::create_directories(data);
  InstallDesktopServices(data.string());
  AssetDatabase assets(AssetDatabase::DefaultAssetsDir());
  AssetErrors errors;
  if (!assets.LoadProject(Project(), errors)) {
    state.SkipWithError("the project settings do not load");
    return;
  }
  if (!fs::exists(fs::path(assets.Dir()) / "scenes" / ("Scene" + std::to_string(level) + ".json"))) {
    state.SkipWithError("no such level scene in the assets folder");
    return;
  }
  LevelRun last;
  double bestLoad = 1e30;
  bool trace = Tracing();
  for (auto _ : state) {
    last = PlayLevel(assets, level, trace);
    bestLoad = std::min(bestLoad, last.loadMs);
    trace = false;  // one traced run is enough
  }
  ShutdownDesktopServices();
  fs::remove_all(data);
  state.counters["sim_per_wall"] = last.wallSeconds > 0 ? last.gameSeconds / last.wallSeconds : 0;
  state.counters["frames_per_wall_s"] = last.wallSeconds > 0 ? last.frames / last.wallSeconds : 0;
  state.counters["physics_share"] = last.wallSeconds > 0 ? last.physicsSeconds / last.wallSeconds : 0;
  state.counters["peak_pearls"] = last.peakPearls;
  state.counters["frames"] = static_cast<double>(last.frames);
  state.counters["allocs_per_frame"] = last.frames ? static_cast<double>(last.playAllocs) / last.frames : 0;
  state.counters["allocs_per_frame_steady"] =
      last.steadyFrames ? static_cast<double>(last.steadyAllocs) / last.steadyFrames : 0;
  state.counters["load_ms"] = last.loadMs;
  state.counters["load_ms_best"] = bestLoad;
  state.counters["won"] = last.won ? 1 : 0;
  state.counters["count"] = last.count;
  state.counters["shots"] = last.shots;
  if (Tracing()) PrintHeapTrace(stderr, 25);
}
// Every level of the cycle (Scene1 … Scene12): the slowest one is the budget.
BENCHMARK(BM_LevelAimingBot)->DenseRange(1, 12)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace pf::bench

BENCHMARK_MAIN();
