#include "app/autoplay_runner.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "app/session.h"
#include "core/object/world.h"
#include "core/project.h"
#include "core/render/camera.h"
#include "core/scene.h"
#include "core/services/services.h"
#include "engine/input/scripted_input.h"
#include "flow/ui_manager.h"
#include "hud/collectable.h"
#include "runner/player_move.h"
#include "runner/runner_course.h"
#include "runner/runner_mover.h"

namespace pf {
namespace {

constexpr const char* kCourseScene = "Runner";
// A course takes about twenty seconds; three minutes means it is stuck.
constexpr long long kDefaultFrameLimit = 60LL * 180;
// Pearls this close behind the runner's middle count as passed.
constexpr float kPassedMargin = 0.4f;

SceneObject* Runner() { return FindWithTag("Player"); }

}  // namespace

bool IsRunnerCourse(const std::string& scene) { return scene == kCourseScene; }

RunnerBot::RunnerBot(std::shared_ptr<ScriptedInput> input, uint64_t seed) : m_Input(std::move(input)) {
  std::mt19937_64 rng(seed);
  m_MaxDragPerFrame = std::uniform_real_distribution<float>(22, 48)(rng);
  m_ReactionFrames = std::uniform_int_distribution<int>(10, 45)(rng);
  m_Result.scene = kCourseScene;
}

void RunnerBot::Press(Vec2 p) {
  if (!m_Held) {
    m_Input->PressNow(p.x, p.y);
  } else {
    m_Input->MoveNow(p.x, p.y);
  }
  m_Held = true;
  m_Finger = p;
}

void RunnerBot::Release() {
  if (m_Held) m_Input->ReleaseNow();
  m_Held = false;
}

// The x the runner should steer for: the nearest pearl still lying ahead of
// it, or the middle of the lane when none is left.
bool RunnerBot::TargetX(float& out) const {
  SceneObject* runner = Runner();
  if (!runner) return false;
  const Vec3 at = runner->GetTransform().Position();
  float bestZ = 1e30f;
  out = 0;
  for (SceneObject* o : World::Current()->Objects()) {
    if (!o->ActiveInHierarchy()) continue;
    auto* pearl = o->GetComponent<Collectable>();
    if (!pearl || pearl->m_IsCollected) continue;
    const Vec3 p = o->GetTransform().Position();
    if (p.z < at.z + kPassedMargin || p.z >= bestZ) continue;
    bestZ = p.z;
    out = p.x;
  }
  return true;
}

void RunnerBot::AfterFrame() {
  if (m_Done) return;
  const Scene& scene = SceneManager::GetActiveScene();
  if (scene.name != kCourseScene) return;
  ++m_Frames;
  m_Result.frames = m_Frames;

  if (UIManager::s_IsLevelOver) {
    Release();
    if (m_EndFrames == 0) {
      SceneObject* root = FindWithTag("Canvas");
      UIManager* hub = root ? root->GetComponent<UIManager>() : nullptr;
      m_Result.won = hub && hub->c_EndLevelWin && hub->c_EndLevelWin->ActiveSelf();
      m_Result.finished = true;
    }
    if (++m_EndFrames >= kAfterEndFrames) m_Done = true;
    return;
  }
  for (SceneObject* o : World::Current()->Objects())
    if (auto* c = o->GetComponent<RunnerCourse>()) m_Result.count = c->m_Pickups;
  if (m_Frames < m_ReactionFrames) return;

  const float width = static_cast<float>(Screen::Width());
  const Vec2 centre{width * 0.5f, static_cast<float>(Screen::Height()) * 0.3f};
  SceneObject* runner = Runner();
  auto* move = runner ? runner->GetComponent<PlayerMove>() : nullptr;
  auto* mover = runner ? runner->GetComponent<RunnerMover>() : nullptr;
  float target = 0;
  if (!move || !mover || !TargetX(target) || move->RotateSpeed == 0) {
    Press(m_Held ? m_Finger : centre);  // at least start and keep running
    return;
  }
  // The drag that moves the steered x onto the target, as far as a finger
  // moves in a frame.
  target = std::clamp(target, mover->c_TrackCenterX - mover->c_TrackHalfWidth,
                      mover->c_TrackCenterX + mover->c_TrackHalfWidth);
  float pixels = (target - mover->m_TargetX) * width / move->RotateSpeed;
  pixels = std::clamp(pixels, -m_MaxDragPerFrame, m_MaxDragPerFrame);
  if (!m_Held) {
    Press(centre);
    return;
  }
  Vec2 next{m_Finger.x + pixels, m_Finger.y};
  if (next.x < kEdgeMargin || next.x > width - kEdgeMargin) {
    Release();  // out of room: lift the finger and grip again in the middle
    return;
  }
  Press(next);
}

int RunRunnerAutoplay(const AppOptions& opt, AssetDatabase& assets, RunReport& report, std::FILE* out) {
  const long long limit = opt.frames > 0 ? opt.frames : kDefaultFrameLimit;
  long long totalFrames = 0;
  int won = 0;
  std::fprintf(out, "%-4s %-8s %-6s %-4s %6s %7s\n", "run", "scene", "bot", "won", "pearls", "frames");
  for (int run = 0; run < opt.runs; ++run) {
    auto input = std::make_shared<ScriptedInput>();
    const uint64_t seed = opt.seed + static_cast<uint64_t>(run);
    RunnerBot bot(input, seed);
    Session session(opt, assets, input, seed);
    report.Attach(session.GetEngine().GetWorld());
    // The course needs the game root: boot it, then go to the course once
    // the boot has loaded its level.
    if (!session.Start(Project().startScene)) {
      report.Detach(session.GetEngine().GetWorld());
      std::fprintf(stderr, "pearlfall: the boot scene '%s' could not be loaded\n", Project().startScene.c_str());
      return 1;
    }
    bool requested = false;
    totalFrames += session.Run(
        limit,
        [&] {
          const Scene& scene = SceneManager::GetActiveScene();
          if (!requested && scene.name != Project().startScene && scene.name != kCourseScene) {
            SceneManager::LoadScene(kCourseScene);
            requested = true;
          }
          bot.AfterFrame();
          return bot.Done();
        },
        &report);
    report.Detach(session.GetEngine().GetWorld());

    const BotResult& r = bot.Result();
    AutoplayRow row{0, r.scene, "runner", r.won, r.count, 0, r.frames, r.finished, 0};
    std::fprintf(out, "%-4d %-8s %-6s %-4s %6d %7lld%s\n", run + 1, r.scene.c_str(), "runner", r.won ? "yes" : "no",
                 r.count, r.frames, r.finished ? "" : "  (did not finish)");
    std::fflush(out);
    report.AddAutoplay(row);
    if (r.won) ++won;
  }
  std::fprintf(out, "won %d of %d run(s)\n", won, opt.runs);
  report.SetFrames(totalFrames);
  return won == opt.runs ? 0 : 1;
}

}  // namespace pf
