/*
 * Runs a headless engine for a test, feeds it scripted input and catches what it logs, reports and
 * sends to its services. The constructor works in a fixed order: class state, captures, project,
 * services, engine systems, and last the assets' installation in the world. The destructor takes
 * the engine down first and the things it used afterwards. Scene loads pass through the asset
 * database or the world and gather their errors for the test. The analytics and haptics recorders
 * belong to the file, not to a game, so games alive together share them.
 */
#include "harness/test_game.h"

#include <unistd.h>

#include <filesystem>
#include <random>

#include "core/class_state.h"
#include "core/input.h"
#include "core/project.h"
#include "core/render/camera.h"
#include "core/time.h"
#include "core/ui/tween.h"
#include "engine/assets/asset_database.h"
#include "engine/input/scripted_input.h"
#include "engine/render/render_system.h"
#include "engine/runtime/system_factories.h"

namespace pf::test {
namespace fs = std::filesystem;

namespace {
// Records what the game sends, then passes it on to the real back end.
struct RecordingAnalytics : AnalyticsBackend {
  // May be null when no back end is installed; events are then recorded and go no further.
  AnalyticsBackend* inner = nullptr;
  std::vector<AnalyticsEvent> events;
  void Initialize() override {
    if (inner) inner->Initialize();
  }
  void Record(const AnalyticsEvent& e) override {
    events.push_back(e);
    if (inner) inner->Record(e);
  }
};
struct RecordingHaptics : HapticsBackend {
  HapticsBackend* inner = nullptr;
  std::vector<HapticPattern> requests;
  void Play(HapticPattern p) override {
    requests.push_back(p);
    if (inner) inner->Play(p);
  }
};
// The services point at these two objects, so they outlive every game. Their lists are emptied
// when a game with services is made, not when one goes.
RecordingAnalytics g_Analytics;
RecordingHaptics g_Haptics;

std::string MakeTempDir() {
  std::random_device rd;
  fs::path base = fs::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    fs::path p = base / ("pearlfall-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    // create_directory returns false when the folder already exists, so a name collision just
    // draws another number. Other failures throw from the call itself.
    if (fs::create_directory(p)) return p.string();
  }
  throw std::runtime_error("cannot make a temporary folder");
}
}  // namespace

namespace {
// Lets the destructor tell whether it is the last game, as class state is shared by all of them.
int s_LiveGames = 0;  // TestGames alive now
}  // namespace

void ResetClassState() { ResetAllClassState(); }

TestGameOptions BareGameOptions(std::string assetsDir) {
  TestGameOptions o;
  o.physics = o.ui = o.render = o.services = false;
  o.assetsDir = std::move(assetsDir);
  return o;
}

TestGame::TestGame(TestGameOptions options) : m_Options(std::move(options)) {
  // The game's class-level state (the hub's flags, the pool's instance,
  // class channels) and the engine's (time scale, logger, project settings,
  // services, tweens) as a fresh run finds them, whatever the last test left.
  ResetAllClassState();
  ++s_LiveGames;
  logging::SetConsoleOutput(false);
  SetErrorConsoleOutput(false);
  m_Logs = std::make_unique<LogCapture>();
  // The sink captures `this`, so the destructor has to remove it before the members go.
  m_ErrorSink = AddErrorSink([this](const std::string& line) { m_Errors.push_back(line); });

  m_Assets = std::make_unique<AssetDatabase>(m_Options.assetsDir.empty() ? std::string(PF_SOURCE_ASSETS)
                                                                         : m_Options.assetsDir);
  if (m_Options.loadProject) {
    AssetErrors errors;
    // A project that fails to load does not stop the construction; the test finds the reasons in
    // LoadErrors().
    if (!m_Assets->LoadProject(Project(), errors))
      for (auto& e : errors) m_LoadErrors.push_back(e.Text());
  }

  if (m_Options.services) {
    m_DataDir = m_Options.dataDir;
    if (m_DataDir.empty()) {
      m_DataDir = MakeTempDir();
      // Only a folder made here is deleted at the end. One given by the test stays, so a later
      // game can open the same data.
      m_OwnsDataDir = true;
    }
    InstallDesktopServices(m_DataDir);
    g_Analytics.events.clear();
    // The real back end is taken before the recorder replaces it. The other way round, the
    // recorder would forward to itself without end.
    g_Analytics.inner = GetServices().analytics;
    GetServices().analytics = &g_Analytics;
    g_Haptics.requests.clear();
    g_Haptics.inner = GetServices().haptics;
    GetServices().haptics = &g_Haptics;
  }

  Screen::SetSize(m_Options.screenWidth, m_Options.screenHeight);
  EngineConfig config;
  config.headless = true;
  config.seed = m_Options.seed;
  config.width = m_Options.screenWidth;
  config.height = m_Options.screenHeight;
  m_Engine = std::make_unique<Engine>(config);
  m_Input = std::make_shared<ScriptedInput>();
  m_Engine->AddSystem(CreateScriptedInputSystem(m_Input));
  if (m_Options.physics) {
    m_Engine->AddSystem(CreatePhysics2DSystem());
    m_Engine->AddSystem(CreatePhysics3DSystem());
  }
  if (m_Options.ui) m_Engine->AddSystem(CreateUISystem());
  RenderSystem* gpuRender = nullptr;
  if (m_Options.gpu) {
    // Offscreen even under a display: the frames are the same as a window's,
    // and no window system (whose libraries keep buffers to the end) is
    // brought up for a test.
    auto render = std::make_unique<RenderSystem>(true);
    render->EnableOffscreen(m_Options.screenWidth, m_Options.screenHeight);
    // Taken before ownership moves to the engine, which keeps the object at the same address.
    // `gpu` wins over `render` when both are set.
    gpuRender = render.get();
    m_Engine->AddSystem(std::move(render));
  } else if (m_Options.render) {
    m_Engine->AddSystem(CreateRenderSystem(true));
  }
  m_Engine->InitSystems();
  // Asked once the systems are initialised; also false when no GPU system was requested, since the
  // pointer is then null.
  m_HasGpu = gpuRender && gpuRender->HasGpu();
  m_Assets->Install(GetWorld());
}

TestGame::~TestGame() {
  // The engine goes first, while the services, the error sink and the log capture it may still use
  // are in place.
  m_Engine.reset();
  if (m_Options.services) {
    // The real back ends are put back before the shutdown, so the services no longer point at the
    // recorders.
    GetServices().analytics = g_Analytics.inner;
    GetServices().haptics = g_Haptics.inner;
    ShutdownDesktopServices();
  }
  RemoveErrorSink(m_ErrorSink);
  m_Logs.reset();
  // What the game left, game's and engine's alike; not while another game
  // lives (a fixture that makes its next game before this one goes).
  if (--s_LiveGames == 0) ResetAllClassState();
  if (m_OwnsDataDir) {
    std::error_code ec;
    // The error code overload keeps a failed deletion from throwing out of the destructor.
    fs::remove_all(m_DataDir, ec);
  }
}

bool TestGame::LoadSceneJson(std::string_view json, const std::string& name) {
  AssetErrors errors;
  if (!m_Assets->CompileSceneText(name, std::string(json), errors)) {
    for (auto& e : errors) m_LoadErrors.push_back(e.Text());
    return false;
  }
  return GetWorld().LoadSceneNow(name);
}

bool TestGame::LoadScene(const std::string& name) {
  size_t before = m_Errors.size();
  bool ok = GetWorld().LoadSceneNow(name);
  for (size_t i = before; i < m_Errors.size(); ++i) m_LoadErrors.push_back(m_Errors[i]);
  return ok;
}

SceneObject* TestGame::Find(std::string_view name) const { return m_Engine->GetWorld().FindByName(name); }

SceneObject& TestGame::MakeObject(std::string name, SceneObject* parent) {
  return *GetWorld().CreateObject(std::move(name), parent, /*inPlay=*/false);
}

void TestGame::RunFrames(int n) { m_Engine->RunFrames(n); }

void TestGame::RunSeconds(float seconds) {
  // Rounds to the nearest frame: 0.51 s is 30.6 frames and runs 31. Less than half a frame runs
  // none.
  int frames = static_cast<int>(seconds * 60.0f + 0.5f);
  RunFrames(frames);
}

void TestGame::PointerDown(Vec2 p) { m_Input->PressNow(p.x, p.y); }
void TestGame::PointerMove(Vec2 p) { m_Input->MoveNow(p.x, p.y); }
void TestGame::PointerUp() { m_Input->ReleaseNow(); }
void TestGame::Tap(Vec2 p) {
  // Both events are only queued here, so a test must run two frames to see the whole tap.
  int64_t f = m_Input->NextFrame();
  m_Input->Press(f, p.x, p.y);
  m_Input->Release(f + 1, p.x, p.y);
}
void TestGame::Key(const char* keyName) { m_Input->KeyNow(KeyFromName(keyName)); }

const std::vector<AnalyticsEvent>& TestGame::AnalyticsEvents() const { return g_Analytics.events; }
const std::vector<HapticPattern>& TestGame::HapticRequests() const { return g_Haptics.requests; }

}  // namespace pf::test
