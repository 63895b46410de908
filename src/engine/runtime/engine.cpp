#include "engine/runtime/engine.h"

#include <algorithm>
#include <chrono>
#include <typeinfo>

#include "core/input.h"
#include "core/log.h"
#include "core/project.h"
#include "core/random.h"
#include "core/task/task.h"
#include "core/time.h"
#include "core/ui/tween.h"

namespace pf {
namespace {
int64_t NowTicks() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

Engine::Engine(EngineConfig config) : m_Config(std::move(config)) {
  m_World.Subsystems().Register(*this);
  m_WallClock = !m_Config.headless;
  Random::Seed(m_Config.seed);
  // Game tasks are small (timers, tweens' waits, effects): a few of each
  // frame size up to 1 KiB ready before play, ~37 KB in all.
  ReserveTaskFrames(8, 1024);
  TimeState& t = GetTimeState();
  t = TimeState{};
  t.fixedDeltaTime = Project().physicsStep;
  GetInputState() = InputState{};
}

Engine::~Engine() {
  // Objects go first (their components may still talk to the systems), then
  // the systems in reverse order.
  m_World.Tasks().StopAll();
  Tween::CancelAll();
  // Roots are collected as handles before any is destroyed: destroying a
  // root frees its children (and its OnDestroy may destroy other objects),
  // which a walk over raw pointers would then read.
  std::vector<Ref<SceneObject>> roots;
  for (SceneObject* o : m_World.Objects())
    if (o && !o->GetTransform().Parent()) roots.emplace_back(o);
  m_World.DestroyImmediate(roots);
  for (auto it = m_Systems.rbegin(); it != m_Systems.rend(); ++it) (*it)->Shutdown();
  for (auto& s : m_Systems) {
    const EngineSystem& system = *s;
    m_World.Subsystems().UnregisterAs(typeid(system), dynamic_cast<const void*>(&system));
  }
  m_Systems.clear();
  m_World.Subsystems().Unregister(*this);
}

EngineSystem& Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
  EngineSystem& added = *system;
  m_World.Subsystems().RegisterAs(typeid(added), dynamic_cast<void*>(&added));
  m_Systems.push_back(std::move(system));
  if (m_Initialized) m_Systems.back()->Init(*this);
  return *m_Systems.back();
}

void Engine::InitSystems() {
  if (m_Initialized) return;
  m_Initialized = true;
  for (auto& s : m_Systems) s->Init(*this);
}

float Engine::NextFrameTime() {
  if (m_FrameTimeOverride > 0) return m_FrameTimeOverride;
  if (!m_WallClock) return m_Config.fixedFrameTime;
  int64_t now = NowTicks();
  if (m_LastTicks == 0) {
    m_LastTicks = now;
    return m_Config.fixedFrameTime;
  }
  float dt = static_cast<float>(static_cast<double>(now - m_LastTicks) * 1e-9);
  m_LastTicks = now;
  return std::clamp(dt, 0.0f, m_Config.maxFrameTime);
}

void Engine::PhysicsPhase(float scaledDt) {
  TimeState& t = GetTimeState();
  const float step = Project().physicsStep;
  t.fixedDeltaTime = step;
  m_Accumulator += scaledDt;
  int steps = 0;
  while (m_Accumulator + 1e-9 >= step && steps < Project().maxPhysicsStepsPerFrame) {
    // What the previous step of this frame created (a pearl copied by a
    // gate) starts before this step reports anything to it.
    if (steps > 0) m_World.RunStarts();
    int64_t start = NowTicks();
    t.inPhysics = true;
    ++m_PhysicsSteps;
    m_World.Tasks().SetPhysicsStepIndex(m_PhysicsSteps);
    m_World.RunPhysicsUpdates();
    for (auto& s : m_Systems) s->SyncToPhysics();
    for (auto& s : m_Systems) s->StepPhysics(step);
    for (auto& s : m_Systems) s->WriteBackFromPhysics();
    for (auto& s : m_Systems) s->DeliverPhysicsReports();
    m_World.Tasks().ResumePhysicsStep(m_PhysicsSteps);
    t.inPhysics = false;
    m_PhysicsWall += static_cast<double>(NowTicks() - start) * 1e-9;
    m_Accumulator -= step;
    ++steps;
  }
  // A frame that hit the step cap drops the backlog instead of spiralling.
  if (steps == Project().maxPhysicsStepsPerFrame && m_Accumulator > step) m_Accumulator = step;
}

void Engine::RunFrame() {
  const int64_t frameStart = NowTicks();
  InitSystems();
  m_World.MakeCurrent();
  TimeState& t = GetTimeState();

  // 1. Clock.
  float dt = NextFrameTime();
  t.unscaledDeltaTime = dt;
  t.deltaTime = dt * t.timeScale;
  t.gameTime += t.deltaTime;
  t.realTime += dt;
  ++t.frameCount;
  m_World.Tasks().BeginFrame(t.frameCount, t.gameTime, t.realTime);

  // 2. Input for this frame.
  for (auto& s : m_Systems) s->PollInput();

  // 3. Starts, before the physics phase: the components of a scene loaded at
  // the end of the last frame start (and reset their state) before its first
  // physics step reports bodies already inside their trigger areas.
  m_World.RunStarts();

  // 4. Physics phase (uses the scale as it was at the start of the frame).
  const int64_t physicsStart = NowTicks();
  PhysicsPhase(t.deltaTime);
  const int64_t physicsEnd = NowTicks();

  // 5. UI clicks.
  for (auto& s : m_Systems) s->DeliverClicks();

  // 6–9. Components created since step 3 start at step 3 of the next frame;
  // until then they get no update.
  m_World.RunUpdates();
  m_World.Tasks().ResumeFrameWaits();
  const int64_t tweensStart = NowTicks();
  Tween::AdvanceAll(t.deltaTime);
  const int64_t tweensEnd = NowTicks();
  m_World.RunLateUpdates();

  // 10. Draw (headless: visibility only).
  const int64_t drawStart = NowTicks();
  float alpha = static_cast<float>(m_Accumulator / Project().physicsStep);
  for (auto& s : m_Systems) s->Draw(std::clamp(alpha, 0.0f, 1.0f));
  const int64_t drawEnd = NowTicks();

  // 11. End-of-frame waits (captures happen here).
  m_World.Tasks().ResumeEndOfFrame();

  // 12. Destructions, then a pending scene load.
  for (auto& s : m_Systems) s->BeforeEndOfFrame();
  bool loading = m_World.HasPendingSceneLoad();
  m_World.EndOfFrame();
  if (loading)
    for (auto& s : m_Systems) s->AfterSceneLoad();

  const int64_t frameEnd = NowTicks();
  constexpr double kMs = 1e-6;
  m_LastPhases.physics = static_cast<double>(physicsEnd - physicsStart) * kMs;
  m_LastPhases.tweens = static_cast<double>(tweensEnd - tweensStart) * kMs;
  m_LastPhases.draw = static_cast<double>(drawEnd - drawStart) * kMs;
  m_LastPhases.updates = static_cast<double>((physicsStart - frameStart) + (tweensStart - physicsEnd) +
                                             (drawStart - tweensEnd)) *
                         kMs;
  m_LastPhases.frame = static_cast<double>(frameEnd - frameStart) * kMs;

  for (auto& f : afterFrame) f();
}

void Engine::RunFrames(int n) {
  for (int i = 0; i < n && !m_QuitRequested; ++i) RunFrame();
}

}  // namespace pf
