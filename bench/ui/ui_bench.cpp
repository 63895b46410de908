// The UI's own per-frame costs: advancing many tweens, and laying out and
// hit-testing a full canvas. Each benchmark also reports heap allocations per
// frame (the goal for steady frames is zero).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/alloc_counter.h"
#include "core/input.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/render/camera.h"
#include "core/time.h"
#include "core/ui/tween.h"
#include "core/ui/ui.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system_factories.h"

namespace pf::bench {
namespace {

struct UiScene {
  Engine engine{EngineConfig{}};
  SceneObject* canvas = nullptr;
  std::vector<RectTransform*> elements;

  UiScene() {
    logging::SetEnabled(false);
    engine.AddSystem(CreateUISystem());
    engine.InitSystems();
    Screen::SetSize(1080, 1920);
    canvas = Make("Canvas", nullptr);
    canvas->AddComponent<Canvas>();
  }
  ~UiScene() { Tween::CancelAll(); }

  World& world() { return engine.GetWorld(); }

  SceneObject* Make(const std::string& name, SceneObject* parent) {
    SceneObject* o = world().CreateObject(name, parent, false);
    world().ActivateTree(*o);
    return o;
  }

  RectTransform* Element(SceneObject* parent, Vec2 at, Vec2 size) {
    SceneObject* o = Make("Element", parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = {at.x, at.y, 0};
    rt->sizeDelta = size;
    elements.push_back(rt);
    return rt;
  }

  // 200 elements like a busy HUD: 20 panels of 9 children each (images,
  // texts, a button), nested one level.
  void BuildHud() {
    for (int p = 0; p < 20; ++p) {
      RectTransform* panel = Element(canvas, {-400.0f + 40.0f * p, -800.0f + 80.0f * p}, {300, 120});
      panel->Owner().AddComponent<Image>();
      for (int c = 0; c < 9; ++c) {
        RectTransform* child = Element(&panel->Owner(), {-120.0f + 30.0f * c, 0}, {28, 28});
        if (c == 0) {
          child->Owner().AddComponent<Image>();
          child->Owner().AddComponent<Button>();
        } else if (c % 2 == 0) {
          child->Owner().AddComponent<Text>()->text = "Level 12";
        } else {
          child->Owner().AddComponent<Image>()->fillAmount = 0.5f;
        }
      }
    }
  }
};

template <class F>
void MeasureAllocations(benchmark::State& state, F&& frame) {
  for (int i = 0; i < 3; ++i) frame();  // warm up pools and scratch lists
  uint64_t before = AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before) /
                                                      static_cast<double>(state.iterations()));
}

// 1,000 running tweens (half moves, half scales), advanced once per frame.
void BM_Advance1000Tweens(benchmark::State& state) {
  UiScene scene;
  for (int i = 0; i < 500; ++i) {
    RectTransform* rt = scene.Element(scene.canvas, {0, 0}, {10, 10});
    Tween::MoveAnchored(*rt, {100, 50, 0}, 0.7f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
    Tween::Scale(rt->Owner(), {2, 2, 2}, 0.4f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  }
  scene.engine.RunFrames(1);
  MeasureAllocations(state, [] {
    ++GetTimeState().frameCount;
    Tween::AdvanceAll(1.0f / 60, 1.0f / 60);
  });
  state.counters["tweens"] = Tween::RunningCount();
  state.SetItemsProcessed(state.iterations() * Tween::RunningCount());
}
BENCHMARK(BM_Advance1000Tweens);

// Tweens started and finished all the time: 100 short tweens restarted every
// frame on top of 1,000 running ones (records come from the pool).
void BM_RestartTweens(benchmark::State& state) {
  UiScene scene;
  for (int i = 0; i < 1000; ++i) {
    RectTransform* rt = scene.Element(scene.canvas, {0, 0}, {10, 10});
    Tween::MoveAnchored(*rt, {100, 50, 0}, 5).SetLoops(-1);
  }
  scene.engine.RunFrames(1);
  int next = 0;
  MeasureAllocations(state, [&] {
    for (int i = 0; i < 100; ++i) {
      RectTransform* rt = scene.elements[static_cast<size_t>(next++ % 1000)];
      Tween::Scale(rt->Owner(), {1.5f, 1.5f, 1}, 0.2f).SetEase(Ease::Punch);
    }
    ++GetTimeState().frameCount;
    Tween::AdvanceAll(1.0f / 60, 1.0f / 60);
  });
}
BENCHMARK(BM_RestartTweens);

// Laying out a 200-element canvas the way a draw does: collect the elements
// in drawing order, then each one's screen rect.
void BM_Layout200Elements(benchmark::State& state) {
  UiScene scene;
  scene.BuildHud();
  std::vector<RectTransform*> order;
  order.reserve(256);
  float sink = 0;
  MeasureAllocations(state, [&] {
    CollectUIElements(scene.world(), order);
    for (RectTransform* rt : order) sink += rt->ScreenRect().x;
  });
  benchmark::DoNotOptimize(sink);
  state.counters["elements"] = static_cast<double>(order.size());
}
BENCHMARK(BM_Layout200Elements);

// Hit-testing the pointer against the same canvas (a press every frame, no
// button under it: the whole list is searched).
void BM_PointerOver200Elements(benchmark::State& state) {
  UiScene scene;
  scene.BuildHud();
  std::vector<RectTransform*> scratch;
  scratch.reserve(256);
  int hits = 0;
  MeasureAllocations(state, [&] { hits += FindButtonAt(scene.world(), {5, 5}, scratch) != nullptr; });
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_PointerOver200Elements);

// Whole headless frames with the 200-element canvas, 1,000 tweens and a tap
// (press and release) every other frame.
void BM_FrameWithHudAndTweens(benchmark::State& state) {
  UiScene scene;
  scene.BuildHud();
  for (int i = 0; i < 1000; ++i) {
    RectTransform* rt = scene.elements[static_cast<size_t>(i % 200)];
    if (i < 200)
      Tween::MoveAnchored(*rt, {10, 10, 0}, 0.5f).SetLoops(-1, LoopType::Yoyo);
    else if (i < 400)
      Tween::Scale(rt->Owner(), {1.2f, 1.2f, 1}, 0.3f).SetLoops(-1, LoopType::Yoyo);
  }
  // The rest on extra elements outside the HUD, so that 1,000 run at once.
  while (Tween::RunningCount() < 1000) {
    RectTransform* rt = scene.Element(scene.canvas, {0, 0}, {4, 4});
    Tween::MoveAnchored(*rt, {30, 0, 0}, 0.9f).SetLoops(-1, LoopType::Yoyo);
  }
  bool down = false;
  MeasureAllocations(state, [&] {
    InputState& in = GetInputState();
    in.pointerPosition = {540, 960};
    in.pointerDown = !down;
    in.pointerUp = down;
    in.pointerHeld = !down;
    down = !down;
    scene.engine.RunFrames(1);
  });
  state.counters["tweens"] = Tween::RunningCount();
}
BENCHMARK(BM_FrameWithHudAndTweens);

}  // namespace
}  // namespace pf::bench

BENCHMARK_MAIN();
