// Building and tearing down many bodies, as a big scene's load and unload do:
// N bodies with colliders are built (untimed), put in play in one pass and
// stepped once (timed: BM_CreateBodies*), or, once in play, taken out of the
// simulation one by one and stepped once (timed: BM_DisableBodies*), or
// destroyed one by one, which takes effect at the end of one frame (timed:
// BM_DestroyBodies*).
//   2D: N pearls (dynamic circle each) above a static floor.
//   3D: N cups (dynamic body with a cylinder and, on a child object, a box
//       handle) standing on one static floor, so every cup overlaps it.
// A time that grows faster than N is the cost this guards against: a body
// placed or rebuilt in the broad-phase once per collider, or a removal that
// walks every body.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/physics/physics3d.h"
#include "core/project.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system_factories.h"

namespace pf::bench {
namespace {

constexpr float kStep = 0.02f;

struct Scene {
  std::unique_ptr<Engine> engine;
  std::vector<SceneObject*> roots;
  std::vector<SceneObject*> bodies;
};

Scene MakeEngine(std::unique_ptr<EngineSystem> physics) {
  logging::SetEnabled(false);
  Project().physicsStep = kStep;
  EngineConfig config;
  config.fixedFrameTime = kStep;  // one physics step per frame
  Scene s;
  s.engine = std::make_unique<Engine>(config);
  s.engine->AddSystem(std::move(physics));
  s.engine->InitSystems();
  return s;
}

int GridSide(int n) { return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))); }

// Built but not yet in play, like a scene the loader has read.
Scene Build2D(int n) {
  Scene s = MakeEngine(CreatePhysics2DSystem());
  World& w = s.engine->GetWorld();
  int side = GridSide(n);
  SceneObject* floor = w.CreateObject("Floor", nullptr, false);
  floor->GetTransform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider2D>()->size = {side * 0.3f + 2, 1};
  s.roots.push_back(floor);
  for (int i = 0; i < n; ++i) {
    SceneObject* o = w.CreateObject("Pearl", nullptr, false);
    o->GetTransform().SetPosition({(i % side) * 0.3f - side * 0.15f, 0.2f + (i / side) * 0.3f, 0});
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<CircleCollider2D>()->radius = 0.1f;
    s.roots.push_back(o);
    s.bodies.push_back(o);
  }
  return s;
}

Scene Build3D(int n) {
  Scene s = MakeEngine(CreatePhysics3DSystem());
  World& w = s.engine->GetWorld();
  int side = GridSide(n);
  SceneObject* floor = w.CreateObject("Floor", nullptr, false);
  floor->GetTransform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {side * 1.5f + 2, 1, side * 1.5f + 2};
  s.roots.push_back(floor);
  for (int i = 0; i < n; ++i) {
    SceneObject* cup = w.CreateObject("Cup", nullptr, false);
    cup->GetTransform().SetPosition(
        {(i % side) * 1.5f - side * 0.75f, 0.5f, (i / side) * 1.5f - side * 0.75f});
    cup->AddComponent<Rigidbody>();
    auto* wall = cup->AddComponent<CylinderCollider>();
    wall->radius = 0.3f;
    wall->height = 1;
    SceneObject* handle = w.CreateObject("Handle", cup, false);
    handle->GetTransform().SetLocalPosition({0.35f, 0, 0});
    handle->AddComponent<BoxCollider>()->size = {0.1f, 0.4f, 0.1f};
    s.roots.push_back(cup);
    s.bodies.push_back(cup);
  }
  return s;
}

double Milliseconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Also reports the two halves: putting the trees in play (components enabled,
// bodies and colliders made) and the first frame (bodies entering the
// broad-phase, the first step and its contacts).
void CreateBodies(benchmark::State& state, Scene (*build)(int)) {
  int n = static_cast<int>(state.range(0));
  double activateMs = 0, frameMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Scene s = build(n);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    s.engine->GetWorld().ActivateTrees(s.roots);
    auto t1 = std::chrono::steady_clock::now();
    s.engine->RunFrame();
    auto t2 = std::chrono::steady_clock::now();
    activateMs += Milliseconds(t0, t1);
    frameMs += Milliseconds(t1, t2);
    state.PauseTiming();
    s.engine.reset();
    state.ResumeTiming();
  }
  state.counters["activate_ms"] = benchmark::Counter(activateMs, benchmark::Counter::kAvgIterations);
  state.counters["first_frame_ms"] = benchmark::Counter(frameMs, benchmark::Counter::kAvgIterations);
  state.SetComplexityN(n);
}

// Times taking every body of a scene in play out of it (`takeOut` on each,
// then the frame that applies it); building the scene is not timed.
void TakeBodiesOut(benchmark::State& state, Scene (*build)(int), void (*takeOut)(SceneObject&)) {
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Scene s = build(n);
    s.engine->GetWorld().ActivateTrees(s.roots);
    s.engine->RunFrame();
    state.ResumeTiming();
    for (SceneObject* o : s.bodies) takeOut(*o);
    s.engine->RunFrame();
    state.PauseTiming();
    s.engine.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

void Deactivate(SceneObject& o) { o.SetActive(false); }
void DestroyObject(SceneObject& o) { Destroy(o); }

void BM_CreateBodies2D(benchmark::State& state) { CreateBodies(state, Build2D); }
void BM_CreateBodies3D(benchmark::State& state) { CreateBodies(state, Build3D); }
void BM_DisableBodies2D(benchmark::State& state) { TakeBodiesOut(state, Build2D, Deactivate); }
void BM_DisableBodies3D(benchmark::State& state) { TakeBodiesOut(state, Build3D, Deactivate); }
void BM_DestroyBodies2D(benchmark::State& state) { TakeBodiesOut(state, Build2D, DestroyObject); }
void BM_DestroyBodies3D(benchmark::State& state) { TakeBodiesOut(state, Build3D, DestroyObject); }

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
}

BENCHMARK(BM_CreateBodies2D)->Apply(Sizes);
BENCHMARK(BM_CreateBodies3D)->Apply(Sizes);
BENCHMARK(BM_DisableBodies2D)->Apply(Sizes);
BENCHMARK(BM_DisableBodies3D)->Apply(Sizes);
BENCHMARK(BM_DestroyBodies2D)->Apply(Sizes);
BENCHMARK(BM_DestroyBodies3D)->Apply(Sizes);

}  // namespace
}  // namespace pf::bench

BENCHMARK_MAIN();
