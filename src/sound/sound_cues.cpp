#include "sound/sound_cues.h"

#include <algorithm>
#include <cmath>

#include "core/audio/audio.h"
#include "core/class_state.h"
#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/render/camera.h"
#include "core/scene.h"
#include "core/services/services.h"
#include "core/time.h"
#include "core/ui/ui.h"
#include "flow/ui_manager.h"

namespace pf {

PF_REGISTER_COMPONENT(SoundCues, Component) {
  PF_FIELD(c_Music);
  PF_FIELD_RANGE(c_MusicVolume, 0, 1);
  PF_FIELD_RANGE(c_EffectsVolume, 0, 1);
  PF_FIELD_RANGE(c_PearlInterval, 0, 10);
  PF_FIELD_RANGE(c_GateInterval, 0, 10);
  PF_FIELD_RANGE(c_PearlSteps, 0, 48);
}

Ref<SoundCues> SoundCues::Instance;
void SoundCues::ResetClassState() { Instance = {}; }
PF_REGISTER_CLASS_STATE(SoundCues)

namespace {

// How loud each effect is against the others (before c_EffectsVolume).
constexpr float kShot = 0.7f, kCupHit = 0.9f, kCupFall = 0.45f, kPearl = 0.4f, kGate = 0.35f, kPraise = 0.7f,
                kButton = 0.6f, kWin = 0.9f, kLose = 0.8f, kStar = 0.8f, kPickup = 0.7f, kKnockback = 0.8f,
                kFinish = 0.9f;

// A panel counts as shown once any of it is on the screen: an end panel may
// be switched on first and slide in later.
bool OnScreen(const Ref<SceneObject>& panel) {
  if (!panel || !panel->ActiveInHierarchy()) return false;
  const RectTransform* rect = panel->GetComponent<RectTransform>();
  if (!rect) return true;
  const Vec4 r = rect->ScreenRect();
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  return std::min(r.x + r.z, w) - std::max(r.x, 0.0f) > 0.5f &&
         std::min(r.y + r.w, h) - std::max(r.y, 0.0f) > 0.5f;
}

SoundCues* Live() { return SoundCues::Instance.Get(); }

}  // namespace

void SoundCues::OnCreate() { Instance = this; }

void SoundCues::OnStart() {
  // The player's choice from the last run; a store that cannot be read
  // leaves the sound on.
  bool muted = false;
  if (GetServices().store) muted = KeyValueStore::GetInt(kMutedKey, 0) != 0;
  Audio::SetMuted(muted);
  Audio::PlayMusic(c_Music, c_MusicVolume);
  Button::OnAnyClick.Subscribe(&SoundCues::OnAnyClick, this);
  StartTask(WatchPanelsEachFrame());
}

void SoundCues::OnDestroy() {
  Button::OnAnyClick.Unsubscribe(&SoundCues::OnAnyClick, this);
  if (Instance.Get() == this) Instance = {};
}

void SoundCues::SetPlayerMuted(bool muted) {
  Audio::SetMuted(muted);
  if (!GetServices().store) return;
  KeyValueStore::SetInt(kMutedKey, muted ? 1 : 0);
  KeyValueStore::Flush();
}

void SoundCues::Effect(std::string_view name, float volume, float pitch) {
  Audio::Play(name, volume * c_EffectsVolume, pitch);
}

void SoundCues::Shot() {
  if (SoundCues* s = Live()) s->Effect("Shot", kShot);
}
void SoundCues::CupHit(SceneObject& cup) {
  if (SoundCues* s = Live()) s->OnCupHit(cup);
}
void SoundCues::PearlCounted(int count, float target) {
  if (SoundCues* s = Live()) s->OnPearl(count, target);
}
void SoundCues::Multiplied(int factor) {
  if (SoundCues* s = Live()) s->OnMultiplied(factor);
}
void SoundCues::Praise() {
  if (SoundCues* s = Live()) s->Effect("Praise", kPraise);
}
void SoundCues::Knockback() {
  if (SoundCues* s = Live()) s->Effect("Knockback", kKnockback);
}
void SoundCues::Finish() {
  if (SoundCues* s = Live()) s->Effect("Finish", kFinish);
}
void SoundCues::Star(int index) {
  // Each star rings a whole tone above the last.
  if (SoundCues* s = Live())
    s->Effect("Star", kStar, std::pow(2.0f, 2.0f * static_cast<float>(index) / 12.0f));
}

void SoundCues::OnAnyClick(void* self, Button&) { static_cast<SoundCues*>(self)->Effect("Button", kButton); }
void SoundCues::Pickup() {
  if (SoundCues* s = Live()) s->Effect("Pickup", kPickup);
}

void SoundCues::OnCupHit(SceneObject& cup) {
  Effect("CupHit", kCupHit);
  // A cup falls once: later hits of the same cup only thunk.
  for (const Ref<SceneObject>& fallen : m_FallenCups)
    if (fallen.Get() == &cup) return;
  m_FallenCups.emplace_back(&cup);
  Effect("CupFall", kCupFall);
}

float SoundCues::PearlPitch(int count, float target) const {
  const float progress = target > 0 ? std::clamp(static_cast<float>(count) / target, 0.0f, 1.0f) : 1.0f;
  const float semitones = std::round(progress * static_cast<float>(c_PearlSteps));
  return std::pow(2.0f, semitones / 12.0f);
}

void SoundCues::OnPearl(int count, float target) {
  const double now = Time::RealTime();
  if (now - m_LastPearl < c_PearlInterval) return;
  m_LastPearl = now;
  ++m_PearlClinks;
  Effect("Pearl", kPearl, PearlPitch(count, target));
}

void SoundCues::OnMultiplied(int factor) {
  if (factor < 2) return;  // a gate of x1 or x0 made nothing
  const double now = Time::RealTime();
  if (now - m_LastGate < c_GateInterval) return;
  m_LastGate = now;
  Effect("Gate", kGate);
}

void SoundCues::Update() {
  const Scene& scene = SceneManager::GetActiveScene();
  if (static_cast<int>(scene.id) != m_SceneId) {
    m_SceneId = static_cast<int>(scene.id);
    m_FallenCups.clear();
  }
}

// The panels are looked at once each frame has been drawn: whatever the
// frame did to them (a panel switched on and then held below the screen, to
// slide in later) is settled, and what is looked at is what the player saw.
Task SoundCues::WatchPanelsEachFrame() {
  for (;;) {
    co_await WaitEndOfFrame();
    WatchPanels();
  }
}

bool SoundCues::Arrives(const Ref<SceneObject>& panel, bool& played) {
  // Once per showing: the panel must be switched off before it plays again,
  // so one that slides out of sight and back does not play twice.
  if (!panel || !panel->ActiveInHierarchy()) {
    played = false;
    return false;
  }
  if (played || !OnScreen(panel)) return false;
  played = true;
  return true;
}

void SoundCues::WatchPanels() {
  UIManager* hub = GetComponent<UIManager>();
  if (!hub) return;
  if (Arrives(hub->c_EndLevelWin, m_WinPlayed)) Effect("Win", kWin);
  const bool lose = Arrives(hub->c_EndLevelLose, m_LosePlayed);
  const bool over = Arrives(hub->c_GameOver, m_OverPlayed);
  if (lose || over) Effect("Lose", kLose);
}

}  // namespace pf
