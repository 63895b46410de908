#include "app/session.h"

#include "app/level_end_watch.h"
#include "app/stats_overlay.h"
#include "app/stop_signals.h"
#include "core/log.h"
#include "core/project.h"
#include "core/render/camera.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/scene_file_watch.h"
#include "engine/audio/audio_system.h"
#include "engine/input/scripted_input.h"
#include "engine/render/render_system.h"
#include "engine/runtime/system_factories.h"
#include "engine/services/desktop_services.h"

namespace pf {

Session::Session(const AppOptions& opt, AssetDatabase& assets, std::shared_ptr<ScriptedInput> script,
                 uint64_t seed)
    : m_Assets(assets) {
  EngineConfig config;
  config.headless = opt.headless;
  config.width = opt.windowWidth;
  config.height = opt.windowHeight;
  config.seed = seed;
  Screen::SetSize(opt.windowWidth, opt.windowHeight);
  m_Engine = std::make_unique<Engine>(config);
  if (script || opt.headless)
    m_Engine->AddSystem(CreateScriptedInputSystem(script ? script : std::make_shared<ScriptedInput>()));
  else
    m_Engine->AddSystem(CreateSdlInputSystem());
  m_Engine->AddSystem(CreatePhysics2DSystem());
  m_Engine->AddSystem(CreatePhysics3DSystem());
  m_Engine->AddSystem(CreateUISystem());
  m_Engine->AddSystem(CreateRenderSystem(opt.headless));
  m_Render = m_Engine->GetWorld().Find<RenderSystem>();
  m_Engine->AddSystem(
      CreateAudioSystem({m_Assets.Dir() + "/sounds", !opt.headless, !opt.audioOutFile.empty()}));
  m_Audio = m_Engine->GetWorld().Find<AudioSystem>();
  if (opt.headless && !opt.captureFile.empty() && m_Render)
    m_Render->EnableOffscreen(opt.windowWidth, opt.windowHeight);
  m_Engine->InitSystems();
  m_Assets.Install(m_Engine->GetWorld());
  // Saves another program kept from the file are tried again between
  // frames, never waited for inside one.
  m_Engine->afterFrame.push_back([] { RetryPendingSaves(); });
  if (m_Render && opt.debugDraw) m_Render->SetPhysicsOverlay(true);
  if (opt.watch) {
    m_Watch = std::make_unique<SceneFileWatch>(m_Assets, m_Engine->GetWorld());
    m_Engine->afterFrame.push_back([this] { m_Watch->Poll(); });
  }
  if (opt.stats) {
    m_Stats = std::make_unique<StatsOverlay>(*m_Engine);
    m_Engine->afterFrame.push_back([this] { m_Stats->AfterFrame(); });
  }
}

Session::~Session() {
  m_Engine.reset();
  m_Stats.reset();
}

bool Session::Start(const std::string& scene) {
  World& world = m_Engine->GetWorld();
  const std::vector<std::string>& build = Project().buildScenes;
  const std::string boot = build.empty() ? scene : build.front();
  // The boot scene itself, or a scene outside the build (a tool scene of its
  // own), loads alone.
  if (scene == boot || Project().SceneIndex(scene) < 0) return world.LoadSceneNow(scene);

  // A later scene of the build (a level, a street or runner course) plays on
  // the game root of the boot scene: boot it first, then load the scene in
  // its place, at the end of the first frame, as the root itself loads a
  // level. A scene that cannot be built is refused before anything starts.
  AssetErrors errors;
  if (!m_Assets.GetScene(scene, errors)) {
    for (const AssetError& e : errors) ReportError(e.Text());
    return false;
  }
  world.SetStartSceneRequest(scene);
  if (!world.LoadSceneNow(boot)) {
    world.TakeStartSceneRequest();
    ReportError("the start scene '" + scene + "' needs the game root of the boot scene '" + boot +
                "', which could not be loaded");
    return false;
  }
  // A boot scene without a root to take the request: load the scene anyway.
  std::string untaken = world.TakeStartSceneRequest();
  if (!untaken.empty()) world.RequestSceneLoad(untaken, LoadSceneMode::Single);
  return true;
}

long long Session::Run(long long maxFrames, const std::function<bool()>& stop, RunReport* report) {
  std::unique_ptr<LevelEndWatch> watch;
  if (report) watch = std::make_unique<LevelEndWatch>(*report);
  long long ran = 0;
  while (!Stopped() && (maxFrames < 0 || ran < maxFrames)) {
    m_Engine->RunFrame();
    ++ran;
    if (watch) watch->Poll(ran);
    if (stop && stop()) break;
  }
  return ran;
}

bool Session::Stopped() const { return m_Engine->QuitRequested() || StopSignalled(); }

bool Session::Capture(const std::string& path) { return m_Render && m_Render->SaveFramePNG(path); }

bool Session::WriteAudio(const std::string& path, std::string& why) {
  if (!m_Audio) {
    why = "the run has no sound";
    return false;
  }
  return m_Audio->WriteRecording(path, why);
}

}  // namespace pf
