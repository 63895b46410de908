// pearlfall: the game program.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/level_end_watch.h"
#include "app/options.h"
#include "app/run_report.h"
#include "core/log.h"
#include "core/project.h"
#include "core/render/camera.h"
#include "core/time.h"
#include "engine/assets/asset_database.h"
#include "engine/input/scripted_input.h"
#include "engine/render/render_system.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system_factories.h"

using namespace pf;

namespace {

int Validate(AssetDatabase& db) {
  AssetErrors errors = db.ValidateAll();
  for (const AssetError& e : errors) std::fprintf(stderr, "%s\n", e.Text().c_str());
  if (errors.empty()) {
    std::printf("validate: every file of %s is sound\n", db.Dir().c_str());
    return 0;
  }
  std::fprintf(stderr, "validate: %zu error(s)\n", errors.size());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  AppOptions opt;
  int exitCode = 0;
  if (!ParseOptions(argc, argv, opt, exitCode)) return exitCode;

  AssetDatabase assets(opt.assetsDir.empty() ? AssetDatabase::DefaultAssetsDir() : opt.assetsDir);
  if (opt.validate) return Validate(assets);

  AssetErrors projectErrors;
  if (!assets.LoadProject(Project(), projectErrors)) {
    for (auto& e : projectErrors) std::fprintf(stderr, "%s\n", e.Text().c_str());
    return 1;
  }

  std::shared_ptr<ScriptedInput> script;
  if (!opt.inputFile.empty()) {
    InputScriptParse parsed = LoadInputScript(opt.inputFile);
    if (!parsed.ok) {
      std::fprintf(stderr, "%s\n", parsed.error.c_str());
      return 2;
    }
    script = std::make_shared<ScriptedInput>(std::move(parsed.script));
  }

  std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
  if (!InstallDesktopServices(dataDir)) return 1;

  RunReport report;
  int result = 0;
  {
    EngineConfig config;
    config.headless = opt.headless;
    config.width = opt.windowWidth;
    config.height = opt.windowHeight;
    config.seed = opt.seed;
    Screen::SetSize(opt.windowWidth, opt.windowHeight);
    Engine engine(config);

    if (script || opt.headless)
      engine.AddSystem(CreateScriptedInputSystem(script ? script : std::make_shared<ScriptedInput>()));
    else
      engine.AddSystem(CreateSdlInputSystem());
    engine.AddSystem(CreatePhysics2DSystem());
    engine.AddSystem(CreatePhysics3DSystem());
    engine.AddSystem(CreateUISystem());
    engine.AddSystem(CreateRenderSystem(opt.headless));
    auto* render = engine.FindSystem<RenderSystem>();
    if (opt.headless && !opt.captureFile.empty() && render) render->EnableOffscreen(opt.windowWidth, opt.windowHeight);
    engine.InitSystems();

    World& world = engine.GetWorld();
    assets.Install(world);
    report.Attach(world);
    LevelEndWatch watch(report);

    std::string start = opt.scene.empty() ? Project().startScene : opt.scene;
    if (!world.LoadSceneNow(start)) {
      std::fprintf(stderr, "pearlfall: the start scene '%s' could not be loaded\n", start.c_str());
      result = 1;
    } else {
      int frames = opt.frames;
      if (frames < 0 && opt.headless) frames = 600;  // ten seconds of game
      long long ran = 0;
      while (!engine.QuitRequested() && (frames < 0 || ran < frames)) {
        engine.RunFrame();
        ++ran;
        watch.Poll(ran);
      }
      report.SetFrames(ran);
      if (!opt.captureFile.empty()) {
        if (!render || !render->SaveFramePNG(opt.captureFile)) {
          std::fprintf(stderr, "pearlfall: could not write the capture %s\n", opt.captureFile.c_str());
          result = 1;
        }
      }
    }
    report.Detach(world);
  }
  ShutdownDesktopServices();
  if (!opt.reportFile.empty() && !report.Write(opt.reportFile)) {
    std::fprintf(stderr, "pearlfall: could not write the report %s\n", opt.reportFile.c_str());
    result = 1;
  }
  return result;
}
