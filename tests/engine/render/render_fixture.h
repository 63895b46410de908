#pragma once
// A tiny world with a render system, for the drawing tests: a real window
// when a display is there (CI runs these under Xvfb), else an offscreen EGL
// context; without either the GPU tests skip.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/object/world.h"
#include "core/render/camera.h"
#include "core/render/capture.h"
#include "engine/render/render_system.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system_factories.h"

namespace pf::test {

inline bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

struct RenderWorld {
  std::unique_ptr<Engine> engine;
  RenderSystem* render = nullptr;

  // windowed: a real SDL window (needs a display); otherwise offscreen EGL
  // (gpu true) or no GPU at all.
  RenderWorld(int width, int height, bool gpu, bool windowed = false, bool physics2d = false) {
    EngineConfig config;
    config.headless = !windowed;
    config.width = width;
    config.height = height;
    config.vsync = false;
    engine = std::make_unique<Engine>(config);
    // Windowed engines measure their frames; tests need the same fixed 1/60 s
    // steps either way.
    engine->SetFrameTimeOverride(1.0f / 60.0f);
    if (physics2d) engine->AddSystem(CreatePhysics2DSystem());
    auto system = std::make_unique<RenderSystem>(!windowed);
    if (gpu && !windowed) system->EnableOffscreen(width, height);
    render = system.get();
    engine->AddSystem(std::move(system));
    engine->InitSystems();
    engine->GetWorld().MakeCurrent();
  }

  World& GetWorld() { return engine->GetWorld(); }

  SceneObject* Make(const char* name, Vec3 position = {}) {
    SceneObject* o = GetWorld().CreateObject(name, nullptr, /*inPlay=*/false);
    o->GetTransform().SetPosition(position);
    return o;
  }
  void Activate(SceneObject* o) { GetWorld().ActivateTree(*o); }

  Camera* MakeCamera(Vec3 position, Projection projection, Color clear) {
    SceneObject* o = Make("Main Camera", position);
    o->SetTag("MainCamera");
    auto* cam = o->AddComponent<Camera>();
    cam->projection = projection;
    cam->clearColor = clear;
    Activate(o);
    return cam;
  }

  // The drawn frame's pixels, row 0 at the bottom.
  Texture2D ReadFrame() {
    Texture2D t(Screen::Width(), Screen::Height(), false);
    RenderTexture::SetActive(nullptr);
    t.ReadPixels(0, 0, t.Width(), t.Height(), 0, 0);
    return t;
  }
};

// The best GPU world this machine offers, or null when there is none.
inline std::unique_ptr<RenderWorld> MakeGpuWorld(int width, int height, bool physics2d = false) {
  auto w = std::make_unique<RenderWorld>(width, height, true, HasDisplay(), physics2d);
  if (!w->render->HasGpu()) return nullptr;
  return w;
}

#define PF_REQUIRE_GPU(world) \
  if (!(world)) GTEST_SKIP() << "no display and no offscreen GL on this machine"

inline std::array<int, 3> PixelAt(const Texture2D& t, int x, int y) {
  const uint8_t* p =
      t.Pixels().data() + (static_cast<size_t>(y) * static_cast<size_t>(t.Width()) + static_cast<size_t>(x)) *
                              static_cast<size_t>(t.Channels());
  return {p[0], p[1], p[2]};
}

// Colour distance in 0..255 units, the largest channel difference.
inline int ColorDistance(std::array<int, 3> a, Color c) {
  int d = 0;
  const float ref[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i)
    d = std::max(d, std::abs(a[static_cast<size_t>(i)] - static_cast<int>(ref[i] * 255.0f + 0.5f)));
  return d;
}

}  // namespace pf::test
