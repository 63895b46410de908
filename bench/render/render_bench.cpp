// Drawing cost, headless through the offscreen EGL context (Mesa's software
// rasteriser here, so the GPU side is the CPU too):
//   Time           building and submitting one frame (RenderSystem::Draw)
//   engine_ms      the engine's own part of it: visibility, sorting, instance
//                  building, text layout (Draw less the time inside the
//                  driver's upload and draw calls, where the software
//                  rasteriser shades vertices and bins triangles)
//   gpu_ms         then waiting for the rasteriser to finish it (glFinish)
//   draw_calls     GPU draw submissions per frame
//   allocs_draw    heap allocations per Draw once the buffers have grown
//   allocs_frame   heap allocations per whole frame (logic + draw), steady
// Scenes: the Showcase and Street scenes from the assets, a heavy scene (500
// sprites, 50 meshes, a HUD) and a full board (5,000 pearls, 20 cups, a HUD).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "common/alloc_counter.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "core/project.h"
#include "core/render/camera.h"
#include "core/render/material.h"
#include "core/render/renderer.h"
#include "core/ui/ui.h"
#include "engine/assets/asset_database.h"
#include "engine/render/render_system.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system_factories.h"

namespace pf::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 540, kHeight = 960;

struct Stage {
  std::unique_ptr<Engine> engine;
  RenderSystem* render = nullptr;
  std::vector<std::unique_ptr<Material>> materials;

  Stage() {
    logging::SetEnabled(false);
    EngineConfig config;
    config.headless = true;
    config.width = kWidth;
    config.height = kHeight;
    config.vsync = false;
    engine = std::make_unique<Engine>(config);
    engine->AddSystem(CreateUISystem());
    auto system = std::make_unique<RenderSystem>(true);
    system->EnableOffscreen(kWidth, kHeight);
    render = system.get();
    engine->AddSystem(std::move(system));
    engine->InitSystems();
    engine->GetWorld().MakeCurrent();
  }

  World& GetWorld() { return engine->GetWorld(); }

  SceneObject* Make(const std::string& name, Vec3 position, SceneObject* parent = nullptr) {
    SceneObject* o = GetWorld().CreateObject(name, parent, /*inPlay=*/false);
    o->GetTransform().SetLocalPosition(position);
    return o;
  }

  Material* MakeMaterial(Color c) {
    materials.push_back(std::make_unique<Material>());
    materials.back()->SetColor("_Color", c);
    materials.back()->SetColor("_FresnelColor", {1, 1, 1, 0.5f});
    return materials.back().get();
  }
};

// A camera looking at the board and a sun.
void AddCameraAndLight(Stage& s) {
  SceneObject* cam = s.Make("Main Camera", {0, 0, -14});
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->fieldOfView = 50;
  s.GetWorld().ActivateTree(*cam);
  SceneObject* sun = s.Make("Sun", {});
  sun->GetTransform().SetEulerAngles({45, 35, 0});
  sun->AddComponent<Light>();
  s.GetWorld().ActivateTree(*sun);
}

// The game's HUD at its usual size: panels, a progress bar, counters, texts.
void AddHud(Stage& s) {
  SceneObject* canvas = s.Make("Canvas", {});
  canvas->AddComponent<Canvas>();
  auto element = [&](const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject* o = s.Make(name, {}, canvas);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = {position.x, position.y, 0};
    rt->sizeDelta = size;
    return o;
  };
  for (int i = 0; i < 12; ++i) {
    SceneObject* o = element("Icon", {0.5f, 1}, {-440.0f + 80 * static_cast<float>(i), -300}, {70, 70});
    auto* image = o->AddComponent<Image>();
    image->shape = static_cast<ImageShape>(i % 6);
    image->color = {1, 0.6f, 0.7f, 1};
  }
  SceneObject* bar = element("Bar", {0.5f, 0}, {0, 250}, {820, 66});
  auto* fill = bar->AddComponent<Image>();
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0.7f;
  const char* lines[] = {"Pearlfall", "Level 7",     "72 / 100", "Shots 4",
                         "Sweet!",    "Tap to play", "00:42",    "x2"};
  for (int i = 0; i < 8; ++i) {
    SceneObject* o = element("Text", {0.5f, 0.5f}, {0, 700.0f - 140 * static_cast<float>(i)}, {900, 120});
    auto* text = o->AddComponent<Text>();
    text->text = lines[i];
    text->fontSize = 90;
    text->outlineWidth = i % 2 ? 4.0f : 0.0f;
    text->outlineColor = Color::Black();
  }
  s.GetWorld().ActivateTree(*canvas);
}

void AddMeshes(Stage& s, int count, PrimitiveMesh only, bool mixKinds) {
  for (int i = 0; i < count; ++i) {
    float x = -3 + 6 * static_cast<float>(i % 10) / 9;
    float y = -4 + 8 * static_cast<float>(i / 10) / std::max(1.0f, static_cast<float>((count - 1) / 10));
    SceneObject* o = s.Make("Mesh", {x, y, 1});
    o->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mixKinds ? static_cast<PrimitiveMesh>(i % 7) : only;
    r->SetMaterial(
        s.MakeMaterial(Color::HSVToRGB(static_cast<float>(i) / static_cast<float>(count), 0.5f, 1)));
    s.GetWorld().ActivateTree(*o);
  }
}

void AddPearls(Stage& s, int count) {
  SceneObject* root = s.Make("Pearls", {});
  for (int i = 0; i < count; ++i) {
    // A golden-angle spiral fills the view evenly without random draws.
    float a = static_cast<float>(i) * 2.39996f;
    float r = 3.0f * std::sqrt(static_cast<float>(i) / static_cast<float>(count));
    SceneObject* o = s.Make("Pearl", {r * std::cos(a), 1.6f * r * std::sin(a), 0}, root);
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->size = {0.12f, 0.12f};
    sprite->color = {0.24f, 0.15f, 0.13f, 1};
    sprite->shine = 0.8f;
  }
  s.GetWorld().ActivateTree(*root);
}

std::unique_ptr<Stage> SceneStage(const char* scene) {
  static AssetDatabase* assets = [] {
    auto* db = new AssetDatabase(AssetDatabase::DefaultAssetsDir());
    AssetErrors errors;
    db->LoadProject(Project(), errors);
    return db;
  }();
  auto s = std::make_unique<Stage>();
  assets->Install(s->GetWorld());
  s->GetWorld().LoadSceneNow(scene);
  return s;
}

std::unique_ptr<Stage> ShowcaseStage() { return SceneStage("Showcase"); }
// The street: ambient props, pixie dust and whatever crowd and weather it holds.
std::unique_ptr<Stage> StreetStage() { return SceneStage("Street"); }

std::unique_ptr<Stage> HeavyStage() {
  auto s = std::make_unique<Stage>();
  AddCameraAndLight(*s);
  AddPearls(*s, 500);
  AddMeshes(*s, 50, PrimitiveMesh::Box, true);
  AddHud(*s);
  return s;
}

std::unique_ptr<Stage> BoardStage() {
  auto s = std::make_unique<Stage>();
  AddCameraAndLight(*s);
  AddPearls(*s, 5000);
  AddMeshes(*s, 20, PrimitiveMesh::Cup, false);
  AddHud(*s);
  return s;
}

using StageMaker = std::unique_ptr<Stage> (*)();

// Times Draw alone (manual time), then the wait for the rasteriser.
void DrawFrames(benchmark::State& state, StageMaker make) {
  auto s = make();
  if (!s->render->HasGpu()) {
    state.SkipWithError(("no offscreen GL: " + s->render->GpuError()).c_str());
    return;
  }
  s->engine->RunFrames(60);  // tweens settle, particles fill, buffers grow
  double gpuSeconds = 0, engineSeconds = 0;
  uint64_t allocs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    uint64_t a0 = AllocationCount();
    auto t0 = Clock::now();
    s->render->Draw(0);
    auto t1 = Clock::now();
    allocs += AllocationCount() - a0;
    engineSeconds += std::chrono::duration<double>(t1 - t0).count() - s->render->DriverSecondsLastFrame();
    s->render->FinishGpu();
    gpuSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    ++frames;
  }
  if (frames == 0) return;
  state.counters["engine_ms"] = 1e3 * engineSeconds / static_cast<double>(frames);
  state.counters["gpu_ms"] = 1e3 * gpuSeconds / static_cast<double>(frames);
  state.counters["draw_calls"] = s->render->DrawCallsLastFrame();
  state.counters["instances"] = s->render->InstancesLastFrame();
  state.counters["allocs_draw"] = static_cast<double>(allocs) / static_cast<double>(frames);
}

// Whole frames (logic, UI, particles, draw, wait for the rasteriser), wall
// time: the rate a player would see, and what one frame allocates once
// warmed up.
void WholeFrames(benchmark::State& state, StageMaker make) {
  auto s = make();
  if (!s->render->HasGpu()) {
    state.SkipWithError(("no offscreen GL: " + s->render->GpuError()).c_str());
    return;
  }
  uint64_t setup = AllocationCount();
  s->engine->RunFrames(60);
  // Shows the counter is live: the first frames grow buffers.
  state.counters["allocs_warmup"] = static_cast<double>(AllocationCount() - setup);
  uint64_t a0 = AllocationCount();
  int64_t frames = 0;
  auto t0 = Clock::now();
  for (auto _ : state) {
    s->engine->RunFrame();
    s->render->FinishGpu();
    ++frames;
  }
  if (frames == 0) return;
  double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  state.counters["allocs_frame"] = static_cast<double>(AllocationCount() - a0) / static_cast<double>(frames);
  state.counters["fps"] = wall > 0 ? static_cast<double>(frames) / wall : 0;
}

BENCHMARK_CAPTURE(DrawFrames, Showcase, ShowcaseStage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawFrames, Street, StreetStage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawFrames, Heavy500Sprites50MeshesHud, HeavyStage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawFrames, Board5000Pearls20CupsHud, BoardStage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeFrames, Showcase, ShowcaseStage)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeFrames, Street, StreetStage)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeFrames, Heavy500Sprites50MeshesHud, HeavyStage)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeFrames, Board5000Pearls20CupsHud, BoardStage)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pf::bench

BENCHMARK_MAIN();
