#include "app/autoplay_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/session.h"
#include "core/object/world.h"
#include "core/physics/physics3d.h"
#include "core/render/camera.h"
#include "core/scene.h"
#include "core/services/services.h"
#include "core/ui/ui.h"
#include "engine/assets/regular_file.h"
#include "engine/input/scripted_input.h"
#include "flow/play_again_button.h"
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
// Barriers closer ahead than this are steered around, this far clear.
constexpr float kBarrierLookAhead = 4.5f;
constexpr float kBarrierClearance = 0.7f;

SceneObject* Runner() { return FindWithTag("Player"); }

// The text form an --input file takes: one event per line, by frame.
std::string InputScriptText(const std::vector<ScriptedEvent>& events) {
  std::string text =
      "# The runner bot's drag through the runner course (pearlfall --autoplay --scene Runner).\n";
  char line[96];
  for (const ScriptedEvent& e : events) {
    const auto frame = static_cast<long long>(e.frame);
    switch (e.kind) {
      case ScriptedEventKind::Down:
        std::snprintf(line, sizeof line, "%lld down %.0f %.0f\n", frame, e.position.x, e.position.y);
        break;
      case ScriptedEventKind::Move:
        std::snprintf(line, sizeof line, "%lld move %.0f %.0f\n", frame, e.position.x, e.position.y);
        break;
      case ScriptedEventKind::Up:
        std::snprintf(line, sizeof line, "%lld up\n", frame);
        break;
      case ScriptedEventKind::Key:
        continue;
    }
    text += line;
  }
  return text;
}

}  // namespace

bool IsRunnerCourse(const std::string& scene) { return scene == kCourseScene; }

RunnerBot::RunnerBot(std::shared_ptr<ScriptedInput> input, uint64_t seed, int courses)
    : m_Input(std::move(input)), m_Seed(seed), m_Courses(std::max(1, courses)) {
  m_Results.reserve(static_cast<size_t>(m_Courses));
  BeginCourse();
}

void RunnerBot::BeginCourse() {
  // Course k plays with seed S + k: its finger reacts and moves as that seed says.
  std::mt19937_64 rng(m_Seed + m_Results.size());
  m_MaxDragPerFrame = std::uniform_real_distribution<float>(22, 48)(rng);
  m_ReactionFrames = std::uniform_int_distribution<int>(10, 45)(rng);
  m_Results.emplace_back();
  m_Results.back().scene = kCourseScene;
  m_Frames = 0;
  m_EndFrames = 0;
  m_PressedButton = false;
}

void RunnerBot::Press(Vec2 p) {
  // Whole pixels, as a script or a touch screen gives them.
  p = {std::round(p.x), std::round(p.y)};
  ScriptedEvent e;
  e.frame = m_Input->NextFrame();
  e.kind = m_Held ? ScriptedEventKind::Move : ScriptedEventKind::Down;
  e.hasPosition = true;
  e.position = p;
  if (m_Held && p == m_Finger) return;  // the finger rests
  m_Input->Add(e);
  if (m_Results.size() == 1) m_Played.push_back(e);
  m_Held = true;
  m_Finger = p;
}

void RunnerBot::Release() {
  if (m_Held) {
    ScriptedEvent e;
    e.frame = m_Input->NextFrame();
    e.kind = ScriptedEventKind::Up;
    m_Input->Add(e);
    if (m_Results.size() == 1) m_Played.push_back(e);
  }
  m_Held = false;
}

// Moves `x` out of the way of the barriers a little ahead of the runner: to
// the nearer side of a barrier's span that is still on the track.
namespace {
float AroundBarriers(float x, Vec3 at, float trackMin, float trackMax) {
  const int layer = Physics::NameToLayer("Hitable");
  for (SceneObject* o : World::Current()->Objects()) {
    if (!o->ActiveInHierarchy() || o->Layer() != layer) continue;
    auto* box = o->GetComponent<BoxCollider>();
    if (!box || box->isTrigger) continue;
    const Vec3 scale = o->GetTransform().LossyScale();
    const Vec3 centre = o->GetTransform().Position();
    const float halfX = box->size.x * std::abs(scale.x) * 0.5f + kBarrierClearance;
    const float nearZ = centre.z - box->size.z * std::abs(scale.z) * 0.5f;
    if (nearZ < at.z || nearZ - at.z > kBarrierLookAhead) continue;
    if (x < centre.x - halfX || x > centre.x + halfX) continue;
    const float left = centre.x - halfX, right = centre.x + halfX;
    const bool leftOk = left >= trackMin, rightOk = right <= trackMax;
    if (leftOk && (!rightOk || std::abs(at.x - left) <= std::abs(at.x - right)))
      x = left;
    else if (rightOk)
      x = right;
  }
  return x;
}
}  // namespace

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

// The middle of the shown end panel's button (NEXT after a win, RETRY after
// game over), once its panel is in and it would take the click.
bool RunnerBot::EndButtonPoint(Vec2& out) const {
  SceneObject* root = FindWithTag("Canvas");
  UIManager* hub = root ? root->GetComponent<UIManager>() : nullptr;
  if (!hub) return false;
  for (const Ref<SceneObject>& panel : {hub->c_EndLevelWin, hub->c_GameOver}) {
    if (!panel || !panel->ActiveInHierarchy()) continue;
    auto* button = panel->GetComponentInChildren<PlayAgainButton>();
    if (!button || !button->PanelIsIn()) continue;
    const Vec4 r = button->Owner().GetComponent<RectTransform>()->ScreenRect();
    out = {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
    return out.x > 0 && out.y > 0 && out.x < Screen::Width() && out.y < Screen::Height();
  }
  return false;
}

void RunnerBot::AfterFrame() {
  if (m_Done) return;
  const Scene& scene = SceneManager::GetActiveScene();
  if (scene.name != kCourseScene) return;
  if (m_CourseScene != 0 && scene.id != m_CourseScene) {
    // The end panel's button ran the course again: the next course.
    if (!m_PressedButton) return;
    BeginCourse();
  }
  m_CourseScene = scene.id;
  BotResult& result = m_Results.back();
  ++m_Frames;
  result.frames = m_Frames;

  SceneObject* root = FindWithTag("Canvas");
  UIManager* hub = root ? root->GetComponent<UIManager>() : nullptr;
  const bool gameOver = hub && hub->IsGameOver();
  if (UIManager::s_IsLevelOver || gameOver) {
    Release();
    // As the panels show it (the hub may show the outcome a moment after it
    // decided it).
    result.won = !gameOver && hub && hub->c_EndLevelWin && hub->c_EndLevelWin->ActiveSelf();
    result.finished = true;
    if (++m_EndFrames < kAfterEndFrames || m_PressedButton) return;
    if (static_cast<int>(m_Results.size()) >= m_Courses) {
      m_Done = true;
      return;
    }
    // On to the next course, through the panel's button as a player would.
    Vec2 button;
    if (!EndButtonPoint(button)) return;
    const int64_t f = m_Input->NextFrame();
    m_Input->Press(f, button.x, button.y);
    m_Input->Release(f + 1, button.x, button.y);
    m_PressedButton = true;
    return;
  }
  for (SceneObject* o : World::Current()->Objects())
    if (auto* c = o->GetComponent<RunnerCourse>()) result.count = c->m_Pickups;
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
  const float trackMin = mover->c_TrackCenterX - mover->c_TrackHalfWidth;
  const float trackMax = mover->c_TrackCenterX + mover->c_TrackHalfWidth;
  target = AroundBarriers(std::clamp(target, trackMin, trackMax), runner->GetTransform().Position(), trackMin,
                          trackMax);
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
  const long long limit = opt.frames > 0 ? opt.frames : kDefaultFrameLimit * opt.runs;
  bool failedOutput = false;  // an output asked for could not be written
  std::fprintf(out, "%-4s %-8s %-6s %-4s %6s %7s\n", "run", "scene", "bot", "won", "pearls", "frames");
  // One game, as a player plays it: the bot runs the course, and the win
  // panel's NEXT (or GAME OVER's RETRY) runs it again, `runs` times.
  auto input = std::make_shared<ScriptedInput>();
  RunnerBot bot(input, opt.seed, opt.runs);
  Session session(opt, assets, input, opt.seed);
  report.Attach(session.GetEngine().GetWorld());
  // The session boots the game root first and puts the course in place of
  // the stored level.
  if (!session.Start(kCourseScene)) {
    report.Detach(session.GetEngine().GetWorld());
    std::fprintf(stderr, "pearlfall: the runner course '%s' could not be loaded\n", kCourseScene);
    return 1;
  }
  const long long frames = session.Run(
      limit,
      [&] {
        bot.AfterFrame();
        return bot.Done();
      },
      &report);
  // A closed window or a stop signal: the runs not played neither won nor lost.
  const bool stopped = session.Stopped() && !bot.Done();
  std::string why;
  if (!opt.recordInputFile.empty() &&
      !ReplaceFileContents(opt.recordInputFile, InputScriptText(bot.Played()), why)) {
    std::fprintf(stderr, "pearlfall: could not write the input script '%s': %s\n",
                 opt.recordInputFile.c_str(), why.c_str());
    failedOutput = true;
  }
  // --capture: the last frame (the last course's dance on the podium).
  if (!opt.captureFile.empty() && !session.Capture(opt.captureFile)) {
    std::fprintf(stderr, "pearlfall: could not write the capture '%s'\n", opt.captureFile.c_str());
    failedOutput = true;
  }
  report.Detach(session.GetEngine().GetWorld());

  int won = 0, run = 0;
  for (const BotResult& r : bot.Results()) {
    ++run;
    AutoplayRow row{0, r.scene, "runner", r.won, r.count, 0, r.frames, r.finished, 0};
    std::fprintf(out, "%-4d %-8s %-6s %-4s %6d %7lld%s\n", run, r.scene.c_str(), "runner",
                 r.won ? "yes" : "no", r.count, r.frames, r.finished ? "" : "  (did not finish)");
    report.AddAutoplay(row);
    if (r.won) ++won;
  }
  std::fprintf(out, "won %d of %d run(s)%s\n", won, opt.runs, stopped ? "; stopped before the rest" : "");
  std::fflush(out);
  report.SetFrames(frames);
  if (stopped) return failedOutput ? 1 : 0;
  return won == opt.runs && !failedOutput ? 0 : 1;
}

}  // namespace pf
