#include "app/page_loop.h"

#include <cstdio>
#include <string>

#include "app/session.h"
#include "core/log.h"
#include "core/project.h"
#include "core/services/services.h"
#include "core/time.h"
#include "engine/assets/asset_database.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace pf {

#if defined(__EMSCRIPTEN__)

namespace {

// What the page keeps alive between frame callbacks.
struct PageGame {
  std::unique_ptr<AssetDatabase> assets;
  std::unique_ptr<Session> session;
  bool visible = true;
};
PageGame* g_Page = nullptr;

// The game's own time per frame (logic, UI and the GL calls as the page
// makes them; the GPU's work happens elsewhere), summed over the frames
// since the page last asked (PageFrameTimes).
PageFrameTimes g_Times;

void PageFrame() {
  if (!g_Page || !g_Page->session) return;
  Engine& engine = g_Page->session->GetEngine();
  double start = emscripten_get_now();
  engine.RunFrame();
  const FramePhaseTimes& phases = engine.LastFramePhaseTimes();
  g_Times.frames += 1;
  g_Times.frameMs += emscripten_get_now() - start;
  g_Times.drawMs += phases.draw;
  g_Times.logicMs += phases.updates + phases.tweens;
  // A slow page runs several physics steps a frame to keep up with the
  // clock; at the display's 60 frames a second it would run fewer.
  float dt = Time::UnscaledDeltaTime();
  g_Times.physicsMsAt60 += dt > 1.0f / 60 ? phases.physics * (1.0f / 60) / dt : phases.physics;
}

}  // namespace

bool PageRunsTheLoop(const AppOptions& options) { return !options.headless && options.frames < 0; }

PageFrameTimes TakePageFrameTimes() {
  PageFrameTimes taken = g_Times;
  g_Times = {};
  return taken;
}

int RunOnPage(const AppOptions& options, const std::string& assetsDir,
              std::shared_ptr<ScriptedInput> script) {
  static PageGame page;
  page.assets = std::make_unique<AssetDatabase>(assetsDir);
  page.session = std::make_unique<Session>(options, *page.assets, std::move(script), options.seed);
  std::string start = options.scene.empty() ? Project().startScene : options.scene;
  if (!page.session->Start(start)) {
    std::fprintf(stderr, "pearlfall: the start scene '%s' could not be loaded\n", start.c_str());
    page.session.reset();
    return 1;
  }
  g_Page = &page;
  // 0: at the browser's own frame rate (requestAnimationFrame); false: main
  // returns, and the page keeps the runtime and this session alive.
  emscripten_set_main_loop(PageFrame, 0, false);
  return 0;
}

#else

bool PageRunsTheLoop(const AppOptions&) { return false; }

PageFrameTimes TakePageFrameTimes() { return {}; }

int RunOnPage(const AppOptions&, const std::string&, std::shared_ptr<ScriptedInput>) {
  std::fprintf(stderr, "pearlfall: the page's main loop exists only in the browser build\n");
  return 1;
}

#endif

}  // namespace pf
