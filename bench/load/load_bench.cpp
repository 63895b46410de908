// Costs that grow with the size of a scene: building a generated scene from
// its file text, and one frame of a world full of idle objects. Both should
// grow linearly with the object count.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "core/project.h"
#include "engine/assets/asset_database.h"
#include "engine/render/render_system.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system_factories.h"

namespace pf::bench {
namespace {

enum class Contents { Empty, Collider2D };

// `objects` objects in groups of ten, as scenes nest them: a tagged root
// (a "Cup") with nine children, each bare or with a static box collider.
std::string GeneratedScene(int objects, Contents contents) {
  auto object = [&](int i) {
    nlohmann::json o = {{"name", "Object " + std::to_string(i)},
                        {"position", {(i % 100) * 1.5, (i / 100) * 1.5, 0}}};
    if (contents == Contents::Collider2D) o["components"] = {{{"type", "BoxCollider2D"}}};
    return o;
  };
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < objects; i += 10) {
    nlohmann::json root = object(i);
    root["tag"] = "Cup";
    root["children"] = nlohmann::json::array();
    for (int k = i + 1; k < std::min(i + 10, objects); ++k) root["children"].push_back(object(k));
    list.push_back(std::move(root));
  }
  return nlohmann::json{{"objects", list}}.dump();
}

// The engine as the game runs it, without a window or input; `drawn`: the
// frames are drawn for real into an offscreen GL target of a phone's size.
std::unique_ptr<Engine> StandardEngine(bool drawn = false) {
  AssetErrors errors;
  AssetDatabase(PF_SOURCE_ASSETS).LoadProject(Project(), errors);  // tags and layers
  EngineConfig config;
  config.headless = true;
  auto engine = std::make_unique<Engine>(config);
  engine->AddSystem(CreatePhysics2DSystem());
  engine->AddSystem(CreatePhysics3DSystem());
  engine->AddSystem(CreateUISystem());
  if (drawn) {
    auto render = std::make_unique<RenderSystem>(true);
    render->EnableOffscreen(540, 960);
    engine->AddSystem(std::move(render));
  } else {
    engine->AddSystem(CreateRenderSystem(true));
  }
  engine->InitSystems();
  return engine;
}

// Compiles and builds the scene text, then its first frame (where the
// physics world takes in the new bodies), once an iteration. Tearing down is
// not timed.
void TimeSceneLoads(benchmark::State& state, const char* name, const std::string& text, int64_t n) {
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = StandardEngine();
    auto db = std::make_unique<AssetDatabase>(PF_SOURCE_ASSETS);
    db->Install(engine->GetWorld());
    state.ResumeTiming();
    AssetErrors errors;
    db->CompileSceneText(name, text, errors);
    if (!engine->GetWorld().LoadSceneNow(name)) state.SkipWithError("the scene did not load");
    engine->RunFrame();
    benchmark::DoNotOptimize(engine->GetWorld().Objects().size());
    state.PauseTiming();
    engine.reset();
    db.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

// A scene of N objects.
void LoadScene(benchmark::State& state, Contents contents) {
  logging::SetEnabled(false);
  const int n = static_cast<int>(state.range(0));
  TimeSceneLoads(state, "Generated", GeneratedScene(n, contents), n);
}

void BM_LoadScene(benchmark::State& state) { LoadScene(state, Contents::Empty); }
BENCHMARK(BM_LoadScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadSceneColliders2D(benchmark::State& state) { LoadScene(state, Contents::Collider2D); }
BENCHMARK(BM_LoadSceneColliders2D)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The world of a loaded scene of N objects torn down (the program's exit,
// every object destroyed at once).
void BM_TearDown(benchmark::State& state) {
  logging::SetEnabled(false);
  const int n = static_cast<int>(state.range(0));
  const std::string text = GeneratedScene(n, Contents::Empty);
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = StandardEngine();
    AssetDatabase db(PF_SOURCE_ASSETS);
    db.Install(engine->GetWorld());
    AssetErrors errors;
    db.CompileSceneText("Generated", text, errors);
    engine->GetWorld().LoadSceneNow("Generated");
    engine->RunFrame();
    state.ResumeTiming();
    engine.reset();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_TearDown)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A level scene with N extra cups, each a 3D body with twenty-one 2D bodies
// and colliders of its own (its walls, pearls and tea), as a level that
// grew far beyond the shipped ones would hold: building it and its first
// frame, where both physics worlds take in the new bodies. The curve over
// N (500, 1000, 2000, 4000) should stay linear.
std::string LevelWithCups(int cups) {
  std::ifstream file(std::string(PF_SOURCE_ASSETS) + "/scenes/Scene1.json");
  nlohmann::json scene = nlohmann::json::parse(file);
  for (int i = 0; i < cups; ++i)
    scene["objects"].push_back({{"template", "Cups/Pink"},
                                {"name", "Extra " + std::to_string(i)},
                                {"position", {-60 + (i % 80) * 1.5, 30 + (i / 80) * 2.0, 0.0}}});
  return scene.dump();
}

void BM_LoadLevelWithCups(benchmark::State& state) {
  logging::SetEnabled(false);
  const int cups = static_cast<int>(state.range(0));
  TimeSceneLoads(state, "Cups", LevelWithCups(cups), cups);
}
BENCHMARK(BM_LoadLevelWithCups)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// N pearls (dynamic 2D bodies with circle colliders) built, then half of
// them put away (deactivated, as a pool puts its copies away) before the
// first step, and that first frame. Box2D searches its whole buffer of the
// proxies made since the last step for each one taken out; the engine finds
// the new pairs first once that buffer is long, so the cost stays linear.
void BM_LoadThenPutAway2D(benchmark::State& state) {
  logging::SetEnabled(false);
  const int n = static_cast<int>(state.range(0));
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < n; ++i)
    list.push_back(
        {{"name", "Pearl"},
         {"position", {(i % 200) * 0.3, (i / 200) * 0.3, 0}},
         {"components", {{{"type", "Rigidbody2D"}}, {{"type", "CircleCollider2D"}, {"radius", 0.12}}}}});
  const std::string text = nlohmann::json{{"objects", list}}.dump();
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = StandardEngine();
    auto db = std::make_unique<AssetDatabase>(PF_SOURCE_ASSETS);
    db->Install(engine->GetWorld());
    state.ResumeTiming();
    AssetErrors errors;
    db->CompileSceneText("Pearls", text, errors);
    if (!engine->GetWorld().LoadSceneNow("Pearls")) state.SkipWithError("the scene did not load");
    const std::vector<SceneObject*> objects = engine->GetWorld().Objects();
    for (size_t i = 0; i < objects.size(); i += 2)
      if (objects[i]) objects[i]->SetActive(false);
    engine->RunFrame();
    state.PauseTiming();
    engine.reset();
    db.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_LoadThenPutAway2D)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// One drawn frame of a world holding N idle objects (no components of
// their own; a tenth of them are parents of the next nine, as scenes nest).
void BM_IdleFrame(benchmark::State& state) {
  logging::SetEnabled(false);
  const int n = static_cast<int>(state.range(0));
  auto engine = StandardEngine(/*drawn=*/true);
  World& world = engine->GetWorld();
  SceneObject* parent = nullptr;
  for (int i = 0; i < n; ++i) {
    SceneObject* o = world.CreateObject("Idle", i % 10 == 0 ? nullptr : parent);
    if (i % 10 == 0) parent = o;
  }
  engine->RunFrames(3);
  for (auto _ : state) engine->RunFrame();
  state.SetComplexityN(n);
}
BENCHMARK(BM_IdleFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Hot reload of a shipped level after a save of its scene file: the changed
// file read again and compiled, the scene shown unloaded and built again,
// and its first frame, as "R" or --watch do it. (The edit -> see time of
// --watch adds at most its poll interval, 0.2 s, to this.)
void BM_ReloadSavedLevel(benchmark::State& state) {
  logging::SetEnabled(false);
  SetErrorConsoleOutput(false);  // the level plays without the game root here
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("pf-bench-reload-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(PF_SOURCE_ASSETS, dir, fs::copy_options::recursive);
  const fs::path scene = dir / "scenes" / "Scene4.json";
  auto engine = StandardEngine();
  AssetDatabase db(dir.string());
  db.Install(engine->GetWorld());
  if (!engine->GetWorld().LoadSceneNow("Scene4")) state.SkipWithError("the level did not load");
  engine->RunFrame();
  int edit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      std::ofstream out(scene, std::ios::app);
      out << (++edit % 2 ? " " : "\n");  // a save: new size, new time
    }
    state.ResumeTiming();
    if (!engine->GetWorld().LoadSceneNow("Scene4")) state.SkipWithError("the level did not load again");
    engine->RunFrame();
  }
  engine.reset();
  SetErrorConsoleOutput(true);
  fs::remove_all(dir);
}
BENCHMARK(BM_ReloadSavedLevel)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace pf::bench

BENCHMARK_MAIN();
