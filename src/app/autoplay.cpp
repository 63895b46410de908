#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/level_end_watch.h"
#include "board/collector.h"
#include "core/object/world.h"
#include "core/physics/physics3d.h"
#include "core/render/camera.h"
#include "core/render/renderer.h"
#include "core/scene.h"
#include "core/time.h"
#include "core/ui/ui.h"
#include "engine/input/scripted_input.h"
#include "flow/play_again_button.h"
#include "flow/ui_manager.h"
#include "shooter/controller.h"
#include "shooter/shot_shield.h"
#include "stars/level_stars.h"
#include "targets/boba_cup.h"

namespace pf {
namespace {

// After the level ends: at least this long, then until the count has stood
// still for a while (a late win counts), but never longer than the cap.
constexpr int kMinSettleFrames = 90;
constexpr int kStillFrames = 120;
constexpr int kMaxSettleFrames = 900;
// A press that did not load a scene within this many frames is tried again.
constexpr int kPressRetryFrames = 30;
// The sky bot taps once per this many frames (longer than the cool-down).
constexpr int kSkyTapPeriod = 40;
// Where the sky bot looks for sky, and how far from a cup its shot must pass.
constexpr int kSkyGridColumns = 5;
constexpr int kSkyGridRows = 8;
constexpr float kSkyClearance = 3;
// The board's outer edge: the outer faces of its side frame and the
// underside of the collector's floor. A pearl beyond them has left the board.
constexpr float kBoardOuterX = 7.8f;
constexpr float kBoardBottomY = -3.8f;

UIManager* Hub() {
  SceneObject* root = FindWithTag("Canvas");
  return root ? root->GetComponent<UIManager>() : nullptr;
}

template <class T>
T* FindTagged(const char* tag) {
  SceneObject* o = FindWithTag(tag);
  return o ? o->GetComponent<T>() : nullptr;
}

bool OnScreen(Vec3 s) {
  return s.z > 0 && s.x >= 2 && s.y >= 2 && s.x <= Screen::Width() - 2 && s.y <= Screen::Height() - 2;
}

// Where the player would put a finger on a cup: the middle of what is drawn
// of it, not its pivot (which may sit at its foot).
Vec3 CupMiddle(SceneObject& cupObject, BobaCup& cup) {
  MeshRenderer* mesh = cup.c_MeshRenderer.Get();
  if (!mesh) mesh = cupObject.GetComponentInChildren<MeshRenderer>();
  if (!mesh) return cupObject.GetTransform().Position();
  Vec3 center, half;
  mesh->LocalBounds(center, half);
  return mesh->Owner().GetTransform().TransformPoint(center);
}

float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  float len2 = Dot(ab, ab);
  float t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return Distance(p, a + ab * t);
}

bool IsPartOf(SceneObject& hit, SceneObject& cup) {
  return &hit == &cup || hit.GetTransform().IsChildOf(cup.GetTransform());
}

LayerMask AimMask() {
  Controller* controller = FindTagged<Controller>("Controller");
  return controller ? controller->c_LayerMask : LayerMask::All();
}

// The middle of a shown panel's button, in screen pixels, once the panel is
// fully in and the button would take the click.
bool ButtonPoint(SceneObject* panel, Vec2& out) {
  if (!panel || !panel->ActiveInHierarchy()) return false;
  Button* b = panel->GetComponentInChildren<Button>();
  if (!b) return false;
  if (auto* control = b->Owner().GetComponent<PlayAgainButton>(); control && !control->PanelIsIn())
    return false;
  RectTransform* r = b->Owner().GetComponent<RectTransform>();
  if (!r) return false;
  Vec4 rect = r->ScreenRect();
  out = {rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f};
  return OnScreen({out.x, out.y, 1});
}

}  // namespace

const char* BotKindName(BotKind kind) {
  switch (kind) {
    case BotKind::Human:
      return "human";
    case BotKind::Sky:
      return "sky";
    default:
      return "aim";
  }
}

bool ParseBotKind(const std::string& name, BotKind& out) {
  for (BotKind k : {BotKind::Aim, BotKind::Human, BotKind::Sky})
    if (name == BotKindName(k)) {
      out = k;
      return true;
    }
  return false;
}

void AutoplayBot::Hold(Vec2 p) {
  if (!m_Held)
    m_Input->PressNow(p.x, p.y);
  else
    m_Input->MoveNow(p.x, p.y);
  m_Held = true;
}

void AutoplayBot::Release() {
  if (m_Held) m_Input->ReleaseNow();
  m_Held = false;
}

// Visible, un-hit cups whose middle the shooter's own aiming ray reaches (no
// obstacle in front). A cup a shot is already flying at is left alone until
// that shot has had time to land. When every cup left stands behind
// something (a sign in front of it), the bot taps where such a cup is, on
// what covers it, as a player with shots left would try to knock it free:
// waiting for a cup it can never reach would hold the level up for ever.
void AutoplayBot::CollectAimCandidates() const {
  m_Candidates.clear();
  m_Covered.clear();
  Camera* cam = Camera::Main();
  if (!cam) return;
  LayerMask mask = AimMask();
  std::vector<SceneObject*>& cups = m_Cups;
  FindAllWithTag("Cup", cups);
  for (SceneObject* o : cups) {
    BobaCup* cup = o->GetComponent<BobaCup>();
    if (!cup || cup->m_Hit) continue;
    if (cup->c_MeshRenderer && !cup->c_MeshRenderer->IsVisible()) continue;
    if (m_PendingCup.Get() == o && m_LevelFrames < m_PendingUntil) continue;
    Vec3 s = cam->WorldToScreenPoint(CupMiddle(*o, *cup));
    if (!OnScreen(s)) continue;
    Ray ray = cam->ScreenPointToRay({s.x, s.y, 0});
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity(), mask) || !hit.collider ||
        !IsPartOf(hit.collider->Owner(), *o)) {
      if (hit.collider) m_Covered.push_back({o, {s.x, s.y}});
      continue;
    }
    m_Candidates.push_back({o, {s.x, s.y}});
  }
  if (m_Candidates.empty()) m_Candidates.swap(m_Covered);
}

// The first cup it can reach.
bool AutoplayBot::AimPoint(Vec2& out, Ref<SceneObject>& chosen) const {
  CollectAimCandidates();
  if (m_Candidates.empty()) return false;
  out = m_Candidates.front().screen;
  chosen = m_Candidates.front().cup;
  return true;
}

// The screen point a person's finger lands on when meaning `cup`'s middle:
// off by `error` world units on the cup's plane.
bool AutoplayBot::HumanTarget(Ref<SceneObject>& cup, Vec2 error, Vec2& out) {
  Camera* cam = Camera::Main();
  BobaCup* c = cup ? cup->GetComponent<BobaCup>() : nullptr;
  if (!cam || !c) return false;
  Vec3 meant = CupMiddle(*cup, *c) + Vec3(error.x, error.y, 0);
  Vec3 s = cam->WorldToScreenPoint(meant);
  if (s.z <= 0) return false;
  out = {s.x, s.y};
  return true;
}

// The human-like bot: its hand decides when the finger goes down and up; it
// means a cup it can see, picked at random among those in reach, and holds
// wherever the finger landed until the hand lets go.
void AutoplayBot::PlayHuman() {
  CollectAimCandidates();
  switch (m_Hand.Step(!m_Candidates.empty())) {
    case HumanHand::Action::Up:
      Release();
      return;
    case HumanHand::Action::Keep:
      Hold(m_HumanPoint);
      return;
    case HumanHand::Action::Press: {
      size_t pick = static_cast<size_t>(m_Hand.Choose(static_cast<int>(m_Candidates.size())));
      Ref<SceneObject> cup = m_Candidates[pick].cup;
      if (!HumanTarget(cup, m_Hand.AimError(), m_HumanPoint)) return;
      Release();  // a new press starts from a lifted finger
      Hold(m_HumanPoint);
      m_AimedCup = cup;
      return;
    }
  }
}

// A point of the sky a player would tap to miss: where the aiming ray meets
// nothing, or meets something such that the shot's path from the straw to
// it passes well clear of every cup. The first such point of a grid over
// the screen, from the top down.
bool AutoplayBot::SkyPoint(Vec2& out) const {
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  out = {w * 0.5f, h * 0.98f};
  Camera* cam = Camera::Main();
  Controller* controller = FindTagged<Controller>("Controller");
  if (!cam || !controller) return true;
  SceneObject* strawEnd = controller->c_StrawEnd.Get();
  Vec3 from = strawEnd ? strawEnd->GetTransform().Position() : controller->GetTransform().Position();
  std::vector<SceneObject*>& cups = m_Cups;
  FindAllWithTag("Cup", cups);
  for (int row = 0; row < kSkyGridRows; ++row) {
    for (int col = 0; col < kSkyGridColumns; ++col) {
      Vec2 c{w * (col + 0.5f) / kSkyGridColumns, h * (1 - (row + 0.5f) / kSkyGridRows)};
      // A tap on a HUD badge or a button fires no shot: that is not sky.
      if (ShotShield::AnyAt(*World::Current(), c) || FindButtonAt(*World::Current(), c, m_UiElements))
        continue;
      Ray ray = cam->ScreenPointToRay({c.x, c.y, 0});
      RaycastHit hit;
      if (!Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity(), controller->c_LayerMask)) {
        out = c;  // nothing under it: the shot keeps its last target, but no new one is marked
        return true;
      }
      bool clear = true;
      for (SceneObject* o : cups)
        if (DistanceToSegment(o->GetTransform().Position(), from, hit.point) < kSkyClearance) clear = false;
      if (clear) {
        out = c;
        return true;
      }
    }
  }
  return true;
}

bool EndPanelButtonPoint(Vec2& out) {
  UIManager* hub = Hub();
  if (!hub) return false;
  // The win panel's button when it shows (a late win turns a loss into it).
  if (ButtonPoint(hub->c_EndLevelWin.Get(), out)) return true;
  return ButtonPoint(hub->c_EndLevelLose.Get(), out);
}

bool AutoplayBot::EndButtonPoint(Vec2& out) const { return EndPanelButtonPoint(out); }

// A drop of the shot count means the shot left at the cup the pointer was
// over: give that shot time to land before aiming at the cup again.
void AutoplayBot::NoteShots() {
  Controller* controller = FindTagged<Controller>("Controller");
  if (!controller) return;
  int shots = controller->GetShotCount();
  if (m_LastShotCount >= 0 && shots < m_LastShotCount && m_AimedCup) {
    m_PendingCup = m_AimedCup;
    m_PendingUntil = m_LevelFrames + kShotFlightFrames;
  }
  m_LastShotCount = shots;
}

void AutoplayBot::AfterFrame() {
  if (m_Done) return;
  const Scene& scene = SceneManager::GetActiveScene();
  if (m_Phase == Phase::Pressed) {
    if (scene.id != m_LevelSceneId) {
      m_Done = true;  // the next scene (or the same one again) has loaded
      return;
    }
    if (++m_PressWait > kPressRetryFrames) m_Phase = Phase::Settling;  // the click did not take: press again
    return;
  }
  bool levelScene = !scene.name.empty() && scene.name != "Scene0";
  if (!levelScene) return;
  if (m_LevelSceneId == 0) {
    m_LevelSceneId = scene.id;
    m_Result.scene = scene.name;
  }
  ++m_LevelFrames;
  if (LevelEndWatch::LosePanelVisible()) ++m_LosePanelFrames;
  if (!Hub()) return;
  WatchEndMoments();
  WatchLostPearls();
  if (m_StartFrame < 0 && !UIManager::s_IsPaused) m_StartFrame = m_LevelFrames;
  if (m_EndFrame < 0 && UIManager::s_IsLevelOver) m_EndFrame = m_LevelFrames;
  if (UIManager::s_IsLevelOver) {
    SettleThenPressEndButton();
    return;
  }
  NoteShots();

  if (m_Kind == BotKind::Human) {
    // Its first press starts the level, like any other.
    if (m_Phase == Phase::Starting && !UIManager::s_IsPaused) m_Phase = Phase::Playing;
    PlayHuman();
    return;
  }

  Vec2 p;
  Ref<SceneObject> cup;
  bool have = m_Kind == BotKind::Aim ? AimPoint(p, cup) : SkyPoint(p);
  if (m_Phase == Phase::Starting) {
    if (!UIManager::s_IsPaused) {
      m_Phase = Phase::Playing;
    } else {
      // The first tap starts the level (and may fire the first shot). A
      // pointer still held from before the level is let go first.
      if (m_Held) {
        Release();
        return;
      }
      if (!have && m_Kind == BotKind::Aim && m_LevelFrames > kStartFallbackFrames) {
        p = {Screen::Width() * 0.5f, Screen::Height() * 0.5f};
        have = true;
      }
      if (have) {
        Hold(p);
        m_AimedCup = cup;
      }
      return;
    }
  }
  if (m_Kind == BotKind::Aim) {
    if (have)
      Hold(p);
    else
      Release();
    m_AimedCup = cup;
  } else if (++m_SkyTimer % kSkyTapPeriod == 1) {
    Hold(p);  // a tap: down for one frame, up for the rest of the period
  } else {
    Release();
  }
}

// Only pearls let go onto the board count: the contents of a cup that a
// knocked neighbour pushes off its shelf ride away inside it, unreleased.
void AutoplayBot::WatchLostPearls() {
  FindAllWithTag("2D_Boba", m_Pearls);
  for (SceneObject* o : m_Pearls) {
    if (o->GetTransform().Parent()) continue;
    Vec3 p = o->GetTransform().Position();
    if (std::fabs(p.x) > kBoardOuterX || p.y < kBoardBottomY) m_Lost.insert(o);
  }
}

// Every frame in the level: when the last shot was counted, when the board
// last moved after the level's end, and when each end panel first showed.
void AutoplayBot::WatchEndMoments() {
  const double now = Time::RealTime();
  if (Controller* controller = FindTagged<Controller>("Controller")) {
    int shots = controller->GetShotCount();
    if (m_ShotsSeen >= 0 && shots < m_ShotsSeen) m_LastShot = now;
    m_ShotsSeen = shots;
  }
  if (!UIManager::s_IsLevelOver) return;
  const bool moving = m_Board.Moving(*World::Current());
  if (moving)
    m_SettledAt = -1;
  else if (m_SettledAt < 0)
    m_SettledAt = now;
  UIManager* hub = Hub();
  if (m_WinPanelAt < 0 && hub->c_EndLevelWin && hub->c_EndLevelWin->ActiveInHierarchy()) {
    m_WinPanelAt = now;
    Collector* collector = FindTagged<Collector>("Collector");
    m_CountAtWinPanel = collector ? collector->m_Counter : 0;
    m_WinPanelSettled = !moving;
  }
  if (m_LosePanelAt < 0 && LevelEndWatch::LosePanelVisible()) m_LosePanelAt = now;
}

// The moments as the result gives them, once the level's outcome is final.
void AutoplayBot::NoteEndMoments() {
  // A board still moving at the press settles, at the earliest, now.
  const double settled = m_SettledAt >= 0 ? m_SettledAt : Time::RealTime();
  const double panel = m_Result.won ? m_WinPanelAt : m_LosePanelAt;
  if (m_Result.won && m_WinPanelAt >= 0) {
    m_Result.countAtWinPanel = m_CountAtWinPanel;
    m_Result.winPanelOnSettledBoard = m_WinPanelSettled;
  }
  if (!m_Result.won && m_LosePanelAt >= 0) m_Result.losePanelAfterSettle = m_LosePanelAt - settled;
  if (panel >= 0 && m_LastShot >= 0) m_Result.panelAfterLastShot = panel - m_LastShot;
  if (panel >= 0) m_Result.panelAfterSettle = panel - settled;
}

// The level is over: let the falling pearls land (a late win counts), then
// press the end-panel button.
void AutoplayBot::SettleThenPressEndButton() {
  Release();
  m_Phase = Phase::Settling;
  ++m_SettleFrames;
  Collector* collector = FindTagged<Collector>("Collector");
  int count = collector ? collector->m_Counter : 0;
  m_StillFrames = count == m_LastCount ? m_StillFrames + 1 : 0;
  m_LastCount = count;
  bool settled = (m_SettleFrames > kMinSettleFrames && m_StillFrames > kStillFrames) ||
                 m_SettleFrames > kMaxSettleFrames;
  Vec2 button;
  if (!settled || !EndButtonPoint(button)) return;
  UIManager* hub = Hub();
  Controller* controller = FindTagged<Controller>("Controller");
  m_Result.won = hub && hub->c_EndLevelWin && hub->c_EndLevelWin->ActiveInHierarchy();
  m_Result.count = count;
  m_Result.shots = controller ? controller->c_StartShotCount - controller->GetShotCount() : 0;
  m_Result.frames = m_LevelFrames;
  m_Result.falseLossFrames = m_Result.won ? m_LosePanelFrames : 0;
  m_Result.target = collector ? collector->c_WinCount : 0;
  m_Result.playFrames = m_StartFrame >= 0 && m_EndFrame >= m_StartFrame ? m_EndFrame - m_StartFrame : 0;
  m_Result.lostPearls = static_cast<int>(m_Lost.size());
  const LevelStars* stars = LevelStars::Current();
  m_Result.stars = m_Result.won && stars ? stars->EarnedNow() : 0;
  NoteEndMoments();
  m_Result.finished = true;
  int64_t f = m_Input->NextFrame();
  m_Input->Press(f, button.x, button.y);
  m_Input->Release(f + 1, button.x, button.y);
  m_Phase = Phase::Pressed;
  m_PressWait = 0;
}

}  // namespace pf
