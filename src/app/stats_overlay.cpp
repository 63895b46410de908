/*
 * Builds a small panel of canvas, image and text once, then rewrites its text after each frame
 * from the engine's phase times, the physics and render systems and the pearl count. Two values
 * carry over between calls: the smoothed frame time and the allocation total at the last reading.
 * The allocation counter is a plain function pointer shared by the whole process, and it should be
 * set before the overlay is built.
 */
#include "app/stats_overlay.h"

#include <algorithm>
#include <cstdio>

#include "core/object/world.h"
#include "core/time.h"
#include "core/ui/ui.h"
#include "engine/physics2d/physics2d_system.h"
#include "engine/physics3d/physics3d_system.h"
#include "engine/render/render_system.h"
#include "engine/runtime/engine.h"

namespace pf {
namespace {

HeapAllocationCounter g_Counter = nullptr;

// Above every canvas a scene may have.
constexpr int kOverlaySortOrder = 30000;

RectTransform& AddRect(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  auto* r = o.AddComponent<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->anchoredPosition = {position.x, position.y, 0};
  r->sizeDelta = size;
  return *r;
}

}  // namespace

// With a counter set after the overlay is built, the first figure is the whole total so far,
// because the baseline is still 0.
void SetHeapAllocationCounter(HeapAllocationCounter counter) { g_Counter = counter; }

StatsOverlay::StatsOverlay(Engine& engine) : m_Engine(engine) {
  World& world = engine.GetWorld();
  SceneObject* root = world.CreateObject("Stats Overlay", nullptr, false);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortOrder = kOverlaySortOrder;
  SceneObject* panel = world.CreateObject("Panel", root, false);
  AddRect(*panel, {0, 1}, {0, 1}, {0, 1}, {16, -16}, {560, 250});
  auto* backing = panel->AddComponent<Image>();
  backing->shape = ImageShape::RoundedRect;
  backing->cornerRadius = 18;
  backing->color = {0.05f, 0.03f, 0.08f, 0.72f};
  backing->raycastTarget = false;  // never in the way of a button
  SceneObject* label = world.CreateObject("Figures", panel, false);
  // Stretched over the panel and smaller by 32 by 24, so the text area is 528 by 226 inside the
  // 560 by 250 panel.
  AddRect(*label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-32, -24});
  auto* text = label->AddComponent<Text>();
  text->fontSize = 34;
  text->alignment = TextAlign::Left;
  text->color = {1, 1, 1, 1};
  text->text.reserve(sizeof m_Line);  // the figures change every frame without touching the heap
  m_Text = text;
  root->MarkPersistent();
  // The tree is activated only after every component has its settings.
  world.ActivateTree(*root);
  // Read last, so that building the overlay does not show up in the first frame's figure.
  if (g_Counter) m_AllocationsBefore = g_Counter();
}

void StatsOverlay::AfterFrame() {
  Text* text = m_Text.Get();
  if (!text) return;
  const FramePhaseTimes& p = m_Engine.LastFramePhaseTimes();
  // The frame rate from the real frame interval (vsync waits included),
  // smoothed so that it can be read.
  double frameMs = Time::UnscaledDeltaTime() * 1000.0;
  // Zero means no sample yet, so the first frame is taken as it is. Later, 16 ms on record and a
  // frame of 26 ms give 14.4 + 2.6 = 17 ms, shown as 59 FPS.
  m_SmoothedFrameMs = m_SmoothedFrameMs == 0 ? frameMs : 0.9 * m_SmoothedFrameMs + 0.1 * frameMs;
  double fps = m_SmoothedFrameMs > 0 ? 1000.0 / m_SmoothedFrameMs : 0;
  const auto* p2 = m_Engine.GetWorld().Find<Physics2DSystem>();
  const auto* p3 = m_Engine.GetWorld().Find<Physics3DSystem>();
  const auto* render = m_Engine.GetWorld().Find<RenderSystem>();
  // Rested pearls are out of the 2D simulation (the collector's pile); live
  // ones are every other active pearl.
  const int pearls = m_Engine.GetWorld().CountWithTag("2D_Boba");
  const size_t rested = p2 ? p2->RestingBodyCount() : 0;
  // Stays -1 without a counter, which prints as "n/a" rather than as a false zero.
  long long allocations = -1;
  if (g_Counter) {
    uint64_t now = g_Counter();
    allocations = static_cast<long long>(now - m_AllocationsBefore);
    m_AllocationsBefore = now;
  }
  char allocText[24];
  if (allocations >= 0)
    std::snprintf(allocText, sizeof allocText, "%lld", allocations);
  else
    std::snprintf(allocText, sizeof allocText, "n/a");
  // The remainder and the live pearls are clamped at 0, since rounding or a resting body that is
  // not a tagged pearl could take them below it.
  std::snprintf(
      m_Line, sizeof m_Line,
      "FPS %.0f  frame %.2f ms\nphysics %.2f  updates %.2f ms\ntweens %.2f  draw %.2f  other %.2f ms\n"
      "bodies 2D %zu  3D %zu\npearls live %d  rested %zu\ndraw calls %d  allocs %s",
      fps, p.frame, p.physics, p.updates, p.tweens, p.draw,
      std::max(0.0, p.frame - p.physics - p.updates - p.tweens - p.draw), p2 ? p2->AwakeBodyCount() : 0,
      p3 ? p3->AwakeBodyCount() : 0, std::max(0, pearls - static_cast<int>(rested)), rested,
      render ? render->DrawCallsLastFrame() : 0, allocText);
  text->text.assign(m_Line);
}

}  // namespace pf
