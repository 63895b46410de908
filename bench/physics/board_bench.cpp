// The pearl board, the hot path of a level: N dynamic circles (r = 0.1)
// dropped through four full-width trigger areas into a static container
// with thick walls, 600 steps of 0.02 s. The same board runs through the
// engine (components, trigger reports with stays) and on Box2D directly with
// a plain contact listener, under the same world settings, side by side in
// this process (one step of each in turn). Prints one line per N:
//   board N=<n> engine_ms=<x> raw_ms=<y> ratio=<r> engine_allocs_per_step=<a>
// Two settings: "plain" (every pearl a plain body: the engine's bookkeeping
// against raw Box2D) and "game" (the pearl template's settings: each pearl a
// `bullet` body, swept against the solid colliders after every step, which
// raw Box2D does not do). Each line also counts the circles that escaped
// the container (left it through a wall or the floor) on either side.
// Google Benchmark flags pass through (--benchmark_filter=..., and
// --verbose for its own table as well).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/alloc_counter.h"
#include "common/container_walls.h"
#include "common/quiet_run.h"
#include "common/raw_bodies.h"
#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/project.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system_factories.h"

namespace pf::bench {

// A trigger area that counts what enters it, like a gate does.
class BoardGate : public Component {
  PF_COMPONENT(BoardGate)
 public:
  int entered = 0;
  int inside = 0;
  void OnTriggerEnter2D(Collider2D&) override {
    ++entered;
    ++inside;
  }
  void OnTriggerExit2D(Collider2D&) override { --inside; }
};
PF_REGISTER_COMPONENT(BoardGate, Component) {}

namespace {

constexpr int kSteps = 600;
constexpr float kStep = 0.02f;
constexpr float kRadius = 0.1f;
constexpr float kWidth = 12;     // inside the walls
constexpr float kWallThick = 1;  // thick: no continuous collision needed
constexpr float kWallHeight = 60;
constexpr float kGateY[4] = {6, 10, 14, 18};
constexpr float kSpawnBottom = 22;
constexpr float kSpacing = 0.24f;
// The engine's 2D world settings (physics2d_system.cpp).
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

const std::array<Box, 3> kContainer = ContainerWalls(kWidth, kWallThick, kWallHeight);

b2Vec2 PearlPosition(int i) {
  int perRow = static_cast<int>((kWidth - 2 * kRadius) / kSpacing);
  int row = i / perRow, col = i % perRow;
  // Alternate rows shift by half a spacing so that the pile does not stack in columns.
  float x = -kWidth / 2 + kRadius + 0.05f + col * kSpacing + (row % 2) * kSpacing * 0.5f;
  return {x, kSpawnBottom + row * kSpacing};
}

struct Result {
  double engineMs = 0, rawMs = 0, engineAllocs = 0;
  int engineEscaped = 0, rawEscaped = 0;
};
// By (settings, N).
std::map<std::pair<std::string, int>, Result>& Results() {
  static std::map<std::pair<std::string, int>, Result> r;
  return r;
}

// Through a wall or the floor: beyond the container's outer faces. (Under
// the weight of a 5,000-circle pile a circle in a corner is pressed a few
// hundredths into the wall, on raw Box2D as well; that is not an escape.)
bool Escaped(float x, float y) { return y < -kWallThick || std::fabs(x) > kWidth / 2 + kWallThick; }

// ------------------------------------------------------------ the engine

void BuildEngineBoard(World& w, int n, bool bullet, std::vector<SceneObject*>& pearls) {
  auto box = [&](const std::string& name, const Box& b, bool trigger) {
    SceneObject* o = w.CreateObject(name, nullptr, false);
    o->GetTransform().SetPosition({b.x, b.y, 0});
    auto* c = o->AddComponent<BoxCollider2D>();
    c->size = {b.w, b.h};
    c->isTrigger = trigger;
    if (trigger) o->AddComponent<BoardGate>();
    w.ActivateTree(*o);
  };
  for (int i = 0; i < 3; ++i) box("Wall" + std::to_string(i), kContainer[i], false);
  for (int i = 0; i < 4; ++i) box("Gate" + std::to_string(i), {0, kGateY[i], kWidth, 0.5f}, true);
  for (int i = 0; i < n; ++i) {
    SceneObject* o = w.CreateObject("Pearl", nullptr, false);
    b2Vec2 p = PearlPosition(i);
    o->GetTransform().SetPosition({p.x, p.y, 0});
    o->AddComponent<Rigidbody2D>()->bullet = bullet;
    o->AddComponent<CircleCollider2D>()->radius = kRadius;
    w.ActivateTree(*o);
    pearls.push_back(o);
  }
}

// ------------------------------------------------------------ raw Box2D

class CountingListener final : public b2ContactListener {
 public:
  void BeginContact(b2Contact* c) override {
    if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++begins;
  }
  void EndContact(b2Contact* c) override {
    if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++ends;
  }
  int begins = 0, ends = 0;
};

void BuildRawBoard(b2World& world, int n) {
  world.SetContinuousPhysics(false);
  world.SetAllowSleeping(true);
  for (const Box& b : kContainer) AddRawBox(world, b, false);
  for (float y : kGateY) AddRawBox(world, {0, y, kWidth, 0.5f}, true);
  for (int i = 0; i < n; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = PearlPosition(i);
    def.angularDamping = 0.05f;  // the engine body's default angular drag
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = kRadius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1;
    fd.friction = 0.4f;
    body->CreateFixture(&fd);
    GiveUnitMass(*body);
  }
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Both boards step in turn, one step each, so that they share the machine's
// state (other load, clock speed) step by step; each side's time is summed.
void RunBoard(benchmark::State& state, const std::string& settings) {
  logging::SetEnabled(false);
  int n = static_cast<int>(state.range(0));
  bool bullet = settings == "game";
  Result r;
  for (auto _ : state) {
    Project().physicsStep = kStep;
    EngineConfig config;
    config.fixedFrameTime = kStep;  // one physics step per frame
    Engine engine(config);
    engine.AddSystem(CreatePhysics2DSystem());
    engine.InitSystems();
    std::vector<SceneObject*> pearls;
    BuildEngineBoard(engine.GetWorld(), n, bullet, pearls);
    b2World raw(b2Vec2(0, Project().gravity2D));
    CountingListener listener;
    raw.SetContactListener(&listener);
    BuildRawBoard(raw, n);

    // The first step of each settles its buffers.
    engine.RunFrame();
    raw.Step(kStep, kVelocityIterations, kPositionIterations);
    double engineSeconds = 0, rawSeconds = 0;
    uint64_t allocs = 0;
    for (int i = 1; i < kSteps; ++i) {
      double before = engine.PhysicsWallTime();
      uint64_t allocBefore = AllocationCount();
      engine.RunFrame();
      allocs += AllocationCount() - allocBefore;
      engineSeconds += engine.PhysicsWallTime() - before;
      auto t0 = std::chrono::steady_clock::now();
      raw.Step(kStep, kVelocityIterations, kPositionIterations);
      rawSeconds += Seconds(t0, std::chrono::steady_clock::now());
    }
    benchmark::DoNotOptimize(listener.begins + listener.ends);
    r.engineEscaped = r.rawEscaped = 0;
    for (SceneObject* p : pearls) {
      Vec3 pos = p->GetTransform().Position();
      r.engineEscaped += Escaped(pos.x, pos.y);
    }
    for (const b2Body* b = raw.GetBodyList(); b; b = b->GetNext())
      if (b->GetType() == b2_dynamicBody) r.rawEscaped += Escaped(b->GetPosition().x, b->GetPosition().y);
    r.engineMs = engineSeconds * 1e3 / (kSteps - 1);
    r.rawMs = rawSeconds * 1e3 / (kSteps - 1);
    r.engineAllocs = static_cast<double>(allocs) / (kSteps - 1);
    state.SetIterationTime(engineSeconds + rawSeconds);
  }
  state.counters["engine_ms_per_step"] = r.engineMs;
  state.counters["raw_ms_per_step"] = r.rawMs;
  state.counters["ratio"] = r.rawMs > 0 ? r.engineMs / r.rawMs : 0;
  state.counters["engine_allocs_per_step"] = r.engineAllocs;
  state.counters["engine_escaped"] = r.engineEscaped;
  Results()[{settings, n}] = r;
}

void BM_Board(benchmark::State& state) { RunBoard(state, "plain"); }
void BM_BoardGameSettings(benchmark::State& state) { RunBoard(state, "game"); }

void Register() {
  for (auto [name, fn] :
       {std::pair{"BM_Board", &BM_Board}, std::pair{"BM_BoardGameSettings", &BM_BoardGameSettings}})
    for (int n : {500, 2000, 5000})
      benchmark::RegisterBenchmark(name, fn)->Arg(n)->Iterations(1)->UseManualTime()->Unit(
          benchmark::kMillisecond);
}

}  // namespace
}  // namespace pf::bench

int main(int argc, char** argv) {
  pf::bench::RunBenchmarksQuietly(argc, argv, pf::bench::Register);
  for (const auto& [key, r] : pf::bench::Results()) {
    if (r.engineMs == 0 || r.rawMs == 0) continue;
    std::printf(
        "board settings=%s N=%d engine_ms=%.3f raw_ms=%.3f ratio=%.3f engine_allocs_per_step=%.2f "
        "escaped_engine=%d escaped_raw=%d\n",
        key.first.c_str(), key.second, r.engineMs, r.rawMs, r.engineMs / r.rawMs, r.engineAllocs,
        r.engineEscaped, r.rawEscaped);
  }
  benchmark::Shutdown();
  return 0;
}
