// The runtime's own costs: per-component dispatch, allocations in steady
// frames, scene loads and template copies.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "common/alloc_counter.h"
#include "core/event.h"
#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/project.h"
#include "core/time.h"
#include "engine/assets/asset_database.h"
#include "engine/runtime/engine.h"

namespace pf::bench {

// A component that does a little work every frame, raises an event, and
// keeps a task cycling through waits.
class Ticker : public Component {
  PF_COMPONENT(Ticker)
 public:
  static Event<int> Tick;
  float value = 0;
  int heard = 0;
  bool withTask = false;
  void OnEnable() override { Tick.Subscribe<&Ticker::Hear>(this); }
  void OnDisable() override { Tick.Unsubscribe<&Ticker::Hear>(this); }
  void OnStart() override {
    if (withTask) StartTask(Loop());
  }
  void Update() override { value += Time::DeltaTime(); }
  void Hear(int v) { heard += v; }
  Task Loop() {
    for (;;) {
      co_await WaitNextFrame();
      co_await WaitSeconds(0.05f);
      co_await WaitEndOfFrame();
    }
  }
};
Event<int> Ticker::Tick;

PF_REGISTER_COMPONENT(Ticker, Component) { PF_FIELD(withTask); }

namespace {

void MakeTickers(World& w, int n, bool tasks) {
  for (int i = 0; i < n; ++i) {
    SceneObject* o = w.CreateObject("t" + std::to_string(i), nullptr, false);
    o->AddComponent<Ticker>()->withTask = tasks && (i % 10 == 0);
    w.ActivateTree(*o);
  }
}

// Per-frame dispatch: 10,000 enabled components, one Update each.
void BM_UpdateDispatch(benchmark::State& state) {
  logging::SetEnabled(false);
  Engine engine(EngineConfig{});
  World& w = engine.GetWorld();
  int n = static_cast<int>(state.range(0));
  MakeTickers(w, n, false);
  engine.RunFrames(2);
  for (auto _ : state) w.RunUpdates();
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

// Steady frames: updates, task resumes, event raises and pooled objects
// switched off and on again, with allocations counted per frame.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  logging::SetEnabled(false);
  Engine engine(EngineConfig{});
  World& w = engine.GetWorld();
  MakeTickers(w, 2000, true);
  std::vector<SceneObject*> pooled(w.Objects().begin(), w.Objects().begin() + 200);
  auto frame = [&](int i) {
    Ticker::Tick.Raise(1);
    SceneObject* o = pooled[static_cast<size_t>(i) % pooled.size()];
    o->SetActive(false);
    o->SetActive(true);
    engine.RunFrame();
  };
  for (int i = 0; i < 120; ++i) frame(i);  // warm up: buffers reach their size
  uint64_t before = AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) frame(static_cast<int>(frames++));
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

std::string SceneOf(int objects) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < objects; ++i)
    list.push_back({{"id", "o" + std::to_string(i)},
                    {"name", "Object " + std::to_string(i)},
                    {"position", {i * 0.1, 1, 2}},
                    {"components", {{{"type", "Ticker"}}}}});
  return nlohmann::json{{"objects", list}}.dump();
}

// A scene of 2,000 objects from its file text: compile and build.
void BM_LoadScene2000(benchmark::State& state) {
  logging::SetEnabled(false);
  std::string text = SceneOf(2000);
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>(EngineConfig{});
    auto db = std::make_unique<AssetDatabase>(PF_SOURCE_ASSETS);
    db->Install(engine->GetWorld());
    state.ResumeTiming();
    AssetErrors errors;
    db->CompileSceneText("Big", text, errors);
    engine->GetWorld().LoadSceneNow("Big");
    benchmark::DoNotOptimize(engine->GetWorld().Objects().size());
    state.PauseTiming();  // tearing the world down is not part of the load
    engine.reset();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond)->Iterations(10);

// Copying a template of 10 objects (a root with 9 children).
void BM_CopyTemplate10(benchmark::State& state) {
  logging::SetEnabled(false);
  Engine engine(EngineConfig{});
  AssetDatabase db(PF_SOURCE_ASSETS);
  db.Install(engine.GetWorld());
  nlohmann::json kids = nlohmann::json::array();
  for (int i = 0; i < 9; ++i)
    kids.push_back({{"name", "part" + std::to_string(i)}, {"components", {{{"type", "Ticker"}}}}});
  std::string text = nlohmann::json{{"objects", {{{"name", "root"}, {"children", kids}}}}}.dump();
  AssetErrors errors;
  const Prototype* proto = db.CompileSceneText("Ten", text, errors);
  for (auto _ : state) {
    auto roots = InstantiatePrototype(*proto, engine.GetWorld());
    benchmark::DoNotOptimize(roots.data());
    state.PauseTiming();
    engine.GetWorld().DestroyImmediate(*roots[0]);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyTemplate10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pf::bench

BENCHMARK_MAIN();
