// The pearl storm: N pearls poured through a board of gates into a bin, with
// the game's pearl settings, on the engine with the bin's pile resting
// (PearlRest) and without, and on raw Box2D with every pearl alive, under the
// same world settings. Pearls are made up front and switched on in the pour
// (as the pool hands them out), 10 a step (500 a second) from a band 30 m
// over the floor (three times a level's drop, so about 900 are in the air at
// once), through four rows of gates, into the bin below them (its area, where
// the pile rests, reaches up to the lowest row, as a collector's bin does;
// 10,000 pearls pile up 17 m), then the board runs on until the pile has
// settled. Prints one line per N and mode:
//   storm N=<n> resting=on|off|raw p50_ms=<x> p99_ms=<y> peak_live=<bodies>
//       draw_ms=<d> draw_calls=<c> allocs_per_step=<a> allocs_pour=<b>
//       escaped=<e> overlap_r=<o> any_overlap_r=<a> pile_overlap_r=<q>
// p50/p99: physics ms per step over the whole run (pour and settling);
// peak_live: most bodies simulated at once; draw_ms: one frame of the final
// board drawn by the engine (offscreen, software GL: mostly the rasteriser);
// allocs_per_step: heap allocations per step once the pour is over (steady
// play), allocs_pour: during the pour; escaped: pearls that left the board
// through a wall or the floor; overlap_r: the deepest overlap of a live
// pearl with a resting one at any time of the run (looked at every tenth
// step), in pearl radii; any_overlap_r: the same for any two pearls of the
// pile, slower than 1 unit a second (with every pearl alive, what Box2D's
// own load sinks pearls into each other by: the measure to read overlap_r
// against);
// pile_overlap_r: the deepest overlap of any two pearls of the settled pile.
// Google Benchmark flags pass through (--benchmark_filter=...).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/pearl_rest.h"
#include "common/alloc_counter.h"
#include "common/container_walls.h"
#include "common/quiet_run.h"
#include "common/raw_bodies.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/project.h"
#include "core/render/camera.h"
#include "core/render/renderer.h"
#include "engine/render/render_system.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system_factories.h"

namespace pf::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr int kPourPerStep = 10;
constexpr int kSettleSteps = 300;
constexpr float kRadius = 0.11f;  // the pearl template's
constexpr float kWidth = 24;
constexpr float kWallThick = 1;
constexpr float kWallHeight = 40;
constexpr float kGateY[4] = {20, 23, 26, 29};
constexpr float kBinHeight = 19;
constexpr float kPileSpeed =
    1;  // units a second: slower is a pearl of the pile  // the bin's area, up to under the lowest gates
constexpr float kSpawnY = 30;
// Pearls leave the band already falling, as from a gate above: the pearl
// made at the same place two steps later is clear of it.
constexpr float kPourSpeed = 8;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

const std::array<Box, 3> kWalls = ContainerWalls(kWidth, kWallThick, kWallHeight);

// Where pearl i appears: rows of a spawn band, one row a step, each pearl
// a fixed pseudo-random way off its column (a stream out of gates is never
// lined up; pearls dropped exactly on top of each other would stand in
// towers).
b2Vec2 SpawnPoint(int i) {
  int row = i / kPourPerStep, col = i % kPourPerStep;
  float spacing = (kWidth - 4 * kRadius) / static_cast<float>(kPourPerStep);
  uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
  float jitter = (static_cast<float>(h >> 8) / static_cast<float>(1u << 24) - 0.5f) * 0.8f * spacing;
  return {-kWidth / 2 + 2 * kRadius + (static_cast<float>(col) + 0.5f) * spacing + jitter,
          kSpawnY + 0.05f * static_cast<float>(row % 7)};
}

bool Escaped(b2Vec2 p) { return p.y < -kWallThick || std::fabs(p.x) > kWidth / 2 + kWallThick; }

struct Result {
  double p50 = 0, p99 = 0, drawMs = 0, allocsSteady = 0, allocsPour = 0, overlap = 0, anyOverlap = 0,
         pileOverlap = 0;
  int peakLive = 0, escaped = 0, drawCalls = 0;
};
std::map<std::pair<int, std::string>, Result>& Results() {
  static std::map<std::pair<int, std::string>, Result> r;
  return r;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size()))) - 1;
  return v[std::min(i, v.size() - 1)];
}

// The deepest overlap of a pearl of `live` with one of `resting`, in radii
// (a grid of cells one diameter wide). Given the same list twice, the
// deepest overlap of two pearls within it.
double DeepestOverlap(const std::vector<b2Vec2>& live, const std::vector<b2Vec2>& resting) {
  const bool within = &live == &resting;
  std::unordered_map<int64_t, std::vector<b2Vec2>> grid;
  auto key = [](int cx, int cy) { return (static_cast<int64_t>(cx) << 32) ^ static_cast<uint32_t>(cy); };
  const float cell = 2 * kRadius;
  for (b2Vec2 p : resting)
    grid[key(static_cast<int>(std::floor(p.x / cell)), static_cast<int>(std::floor(p.y / cell)))].push_back(
        p);
  double deepest = 0;
  for (b2Vec2 p : live) {
    int cx = static_cast<int>(std::floor(p.x / cell)), cy = static_cast<int>(std::floor(p.y / cell));
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        auto it = grid.find(key(cx + dx, cy + dy));
        if (it == grid.end()) continue;
        for (b2Vec2 q : it->second)
          if (!within || q.x != p.x || q.y != p.y)
            deepest = std::max(deepest, 2.0 * kRadius - (p - q).Length());
      }
  }
  return deepest / kRadius;
}

// One frame of the final board through the engine's drawing: a camera and
// a disc sprite per pearl, as the game draws them.
void MeasureDraw(const std::vector<b2Vec2>& pearls, Result& r) {
  EngineConfig config;
  config.headless = true;
  config.width = 540;
  config.height = 960;
  config.vsync = false;
  Engine engine(config);
  auto system = std::make_unique<RenderSystem>(true);
  system->EnableOffscreen(config.width, config.height);
  RenderSystem* render = system.get();
  engine.AddSystem(std::move(system));
  engine.InitSystems();
  World& w = engine.GetWorld();
  w.MakeCurrent();
  SceneObject* cam = w.CreateObject("Camera", nullptr, false);
  cam->GetTransform().SetPosition({0, 20, -40});
  cam->AddComponent<Camera>()->fieldOfView = 60;
  w.ActivateTree(*cam);
  for (b2Vec2 p : pearls) {
    SceneObject* o = w.CreateObject("Pearl", nullptr, false);
    o->GetTransform().SetPosition({p.x, p.y, 0});
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->shape = SpriteShape::Disc;
    sprite->size = {0.25f, 0.25f};
    sprite->shine = 0.9f;
    sprite->color = {0.18f, 0.1f, 0.07f, 1};
    w.ActivateTree(*o);
  }
  if (!render->HasGpu()) return;  // no offscreen GL: draw_ms stays 0
  render->Draw(0);                // grows the buffers
  render->FinishGpu();
  constexpr int kFrames = 5;
  double seconds = 0;
  for (int i = 0; i < kFrames; ++i) {
    auto t0 = Clock::now();
    render->Draw(0);
    render->FinishGpu();
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  r.drawMs = 1e3 * seconds / kFrames;
  r.drawCalls = render->DrawCallsLastFrame();
}

// ------------------------------------------------------------ the engine

// The deepest overlaps so far: of a live pearl with a resting one, and of
// any two of the pile (not of the stream, whose pearls fall close together,
// nor of one landing).
void LookAtOverlaps(const std::vector<SceneObject*>& pearls, int active, Result& r) {
  std::vector<b2Vec2> live, rested, all;
  for (int i = 0; i < active; ++i) {
    const Rigidbody2D& body = *pearls[static_cast<size_t>(i)]->GetComponent<Rigidbody2D>();
    Vec2 p = body.Position();
    (body.IsResting() ? rested : live).push_back({p.x, p.y});
    if (body.Velocity().Length() < kPileSpeed) all.push_back({p.x, p.y});
  }
  if (!rested.empty()) r.overlap = std::max(r.overlap, DeepestOverlap(live, rested));
  r.anyOverlap = std::max(r.anyOverlap, DeepestOverlap(all, all));
}

void RunEngine(int n, bool resting, Result& r) {
  Project().physicsStep = kStep;
  if (!Project().HasTag("2D_Boba")) Project().tags.push_back("2D_Boba");
  EngineConfig config;
  config.fixedFrameTime = kStep;  // one physics step per frame
  Engine engine(config);
  engine.AddSystem(CreatePhysics2DSystem());
  engine.InitSystems();
  World& w = engine.GetWorld();
  w.MakeCurrent();
  auto box = [&](const std::string& name, const Box& b, bool trigger) {
    SceneObject* o = w.CreateObject(name, nullptr, false);
    o->GetTransform().SetPosition({b.x, b.y, 0});
    auto* c = o->AddComponent<BoxCollider2D>();
    c->size = {b.w, b.h};
    c->isTrigger = trigger;
    return o;
  };
  for (int i = 0; i < 3; ++i) w.ActivateTree(*box("Wall" + std::to_string(i), kWalls[i], false));
  for (int i = 0; i < 4; ++i)
    w.ActivateTree(*box("Gate" + std::to_string(i), {0, kGateY[i], kWidth, 0.5f}, true));
  SceneObject* bin = box("Bin", {0, kBinHeight / 2, kWidth, kBinHeight}, true);
  bin->AddComponent<PearlRest>()->c_RestEnabled = resting;
  w.ActivateTree(*bin);
  std::vector<SceneObject*> pearls;
  pearls.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    SceneObject* o = w.CreateObject("Pearl", nullptr, false);
    o->SetTag("2D_Boba");
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->linearDrag = 0.05f;
    rb->angularDrag = 0.5f;
    rb->bullet = true;
    rb->interpolation = Interpolation2D::Interpolate;
    auto* c = o->AddComponent<CircleCollider2D>();
    c->radius = kRadius;
    c->friction = 0.05f;
    c->bounciness = 0.15f;
    o->SetActive(false);
    w.ActivateTree(*o);
    pearls.push_back(o);
  }
  engine.RunFrame();
  const int pourSteps = (n + kPourPerStep - 1) / kPourPerStep;
  const int steps = pourSteps + kSettleSteps;
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(steps));
  uint64_t allocsPour = 0, allocsSteady = 0;
  int active = 0;
  for (int s = 0; s < steps; ++s) {
    // The pool hands out this step's pearls before the step.
    for (int k = 0; k < kPourPerStep && active < n; ++k, ++active) {
      b2Vec2 p = SpawnPoint(active);
      pearls[static_cast<size_t>(active)]->GetTransform().SetPosition({p.x, p.y, 0});
      pearls[static_cast<size_t>(active)]->SetActive(true);
      pearls[static_cast<size_t>(active)]->GetComponent<Rigidbody2D>()->SetVelocity({0, -kPourSpeed});
    }
    double before = engine.PhysicsWallTime();
    uint64_t allocBefore = AllocationCount();
    engine.RunFrame();
    (s < pourSteps ? allocsPour : allocsSteady) += AllocationCount() - allocBefore;
    ms.push_back(1e3 * (engine.PhysicsWallTime() - before));
    int restingNow = 0;
    for (int i = 0; i < active; ++i)
      restingNow += pearls[static_cast<size_t>(i)]->GetComponent<Rigidbody2D>()->IsResting();
    r.peakLive = std::max(r.peakLive, active - restingNow);
    if (s % 10 == 0) LookAtOverlaps(pearls, active, r);
  }
  r.p50 = Percentile(ms, 0.5);
  r.p99 = Percentile(ms, 0.99);
  r.allocsPour = static_cast<double>(allocsPour) / pourSteps;
  r.allocsSteady = static_cast<double>(allocsSteady) / kSettleSteps;
  std::vector<b2Vec2> all;
  for (SceneObject* o : pearls) {
    Vec3 p = o->GetTransform().Position();
    all.push_back({p.x, p.y});
    r.escaped += Escaped(all.back());
  }
  LookAtOverlaps(pearls, n, r);
  r.pileOverlap = DeepestOverlap(all, all);
  MeasureDraw(all, r);
}

// ------------------------------------------------------------ raw Box2D

class SensorListener final : public b2ContactListener {
 public:
  void BeginContact(b2Contact* c) override {
    events += c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
  }
  void EndContact(b2Contact* c) override {
    events += c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
  }
  long events = 0;
};

void RunRaw(int n, Result& r) {
  b2World world(b2Vec2(0, Project().gravity2D));
  SensorListener listener;
  world.SetContactListener(&listener);
  world.SetContinuousPhysics(false);
  world.SetAllowSleeping(true);
  for (const Box& b : kWalls) AddRawBox(world, b, false);
  for (float y : kGateY) AddRawBox(world, {0, y, kWidth, 0.5f}, true);
  AddRawBox(world, {0, kBinHeight / 2, kWidth, kBinHeight}, true);
  std::vector<b2Body*> pearls;
  for (int i = 0; i < n; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = SpawnPoint(i);
    def.linearDamping = 0.05f;
    def.angularDamping = 0.5f;
    def.enabled = false;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = kRadius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1;
    fd.friction = 0.05f;
    fd.restitution = 0.15f;
    body->CreateFixture(&fd);
    GiveUnitMass(*body);
    pearls.push_back(body);
  }
  world.Step(kStep, kVelocityIterations, kPositionIterations);
  const int pourSteps = (n + kPourPerStep - 1) / kPourPerStep;
  const int steps = pourSteps + kSettleSteps;
  std::vector<double> ms;
  uint64_t allocsPour = 0, allocsSteady = 0;
  int active = 0;
  for (int s = 0; s < steps; ++s) {
    for (int k = 0; k < kPourPerStep && active < n; ++k, ++active) {
      pearls[static_cast<size_t>(active)]->SetEnabled(true);
      pearls[static_cast<size_t>(active)]->SetLinearVelocity(b2Vec2(0, -kPourSpeed));
    }
    uint64_t allocBefore = AllocationCount();
    auto t0 = Clock::now();
    world.Step(kStep, kVelocityIterations, kPositionIterations);
    ms.push_back(1e3 * std::chrono::duration<double>(Clock::now() - t0).count());
    (s < pourSteps ? allocsPour : allocsSteady) += AllocationCount() - allocBefore;
    r.peakLive = std::max(r.peakLive, active);
    if (s % 10 == 0) {
      std::vector<b2Vec2> all;
      for (int i = 0; i < active; ++i)
        if (pearls[static_cast<size_t>(i)]->GetLinearVelocity().Length() < kPileSpeed)
          all.push_back(pearls[static_cast<size_t>(i)]->GetPosition());
      r.anyOverlap = std::max(r.anyOverlap, DeepestOverlap(all, all));
    }
  }
  benchmark::DoNotOptimize(listener.events);
  r.p50 = Percentile(ms, 0.5);
  r.p99 = Percentile(ms, 0.99);
  r.allocsPour = static_cast<double>(allocsPour) / pourSteps;
  r.allocsSteady = static_cast<double>(allocsSteady) / kSettleSteps;
  std::vector<b2Vec2> all;
  for (b2Body* b : pearls) {
    all.push_back(b->GetPosition());
    r.escaped += Escaped(b->GetPosition());
  }
  r.pileOverlap = DeepestOverlap(all, all);
}

void BM_Storm(benchmark::State& state, std::string mode) {
  logging::SetEnabled(false);
  const int n = static_cast<int>(state.range(0));
  Result r;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (mode == "raw")
      RunRaw(n, r);
    else
      RunEngine(n, mode == "on", r);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  state.counters["p50_ms"] = r.p50;
  state.counters["p99_ms"] = r.p99;
  state.counters["peak_live"] = r.peakLive;
  Results()[{n, mode}] = r;
}

void Register() {
  for (const char* mode : {"on", "off", "raw"})
    for (int n : {500, 2000, 5000, 10000})
      benchmark::RegisterBenchmark(("BM_Storm/" + std::string(mode)).c_str(), BM_Storm, std::string(mode))
          ->Arg(n)
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace pf::bench

int main(int argc, char** argv) {
  pf::bench::RunBenchmarksQuietly(argc, argv, pf::bench::Register);
  for (const auto& [key, r] : pf::bench::Results()) {
    const char* mode = key.second == "raw" ? "raw" : key.second.c_str();
    std::printf(
        "storm N=%d resting=%s p50_ms=%.3f p99_ms=%.3f peak_live=%d draw_ms=%.2f draw_calls=%d "
        "allocs_per_step=%.2f allocs_pour=%.2f escaped=%d overlap_r=%.3f any_overlap_r=%.3f "
        "pile_overlap_r=%.3f\n",
        key.first, mode, r.p50, r.p99, r.peakLive, r.drawMs, r.drawCalls, r.allocsSteady, r.allocsPour,
        r.escaped, r.overlap, r.anyOverlap, r.pileOverlap);
  }
  benchmark::Shutdown();
  return 0;
}
