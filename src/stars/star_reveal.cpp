/*
 * Runs the win panel's stars off one clock of unscaled seconds, which OnEnable sets back to zero.
 * Each Update lets in at most one more star, once the level has earned it and its time has come,
 * then poses every star shown so far from its own age. m_Shown is both the count and the index of
 * the next star.
 */
#include "stars/star_reveal.h"

#include <algorithm>
#include <cmath>

#include "core/fields/type_builder.h"
#include "core/math/quat.h"
#include "core/object/scene_object.h"
#include "core/time.h"
#include "core/ui/ui.h"
#include "sound/sound_cues.h"
#include "stars/level_stars.h"

namespace pf {

PF_REGISTER_COMPONENT(StarReveal, Component) {
  PF_FIELD(c_Slots);
  PF_FIELD(c_Stars);
  PF_FIELD(c_Rings);
  PF_FIELD(c_NoStars);
  PF_FIELD(c_NewBest);
  PF_FIELD(c_FirstDelay);
  PF_FIELD(c_Interval);
  PF_FIELD(c_PopSeconds);
  PF_FIELD(c_PopScale);
  PF_FIELD(c_RingSeconds);
}

namespace {

constexpr float kSwellShare = 0.55f;  // of the pop spent swelling; the rest settles
constexpr float kTwistDegrees = -40;

float EaseOutCubic(float u) { return 1 - (1 - u) * (1 - u) * (1 - u); }
float EaseInOut(float u) { return u * u * (3 - 2 * u); }

}  // namespace

float StarReveal::PopScaleAt(float t) const {
  if (t <= 0) return 0;
  const float u = c_PopSeconds > 0 ? t / c_PopSeconds : 1;
  if (u >= 1) return 1;
  if (u < kSwellShare) return c_PopScale * EaseOutCubic(u / kSwellShare);
  return c_PopScale + (1 - c_PopScale) * EaseInOut((u - kSwellShare) / (1 - kSwellShare));
}

void StarReveal::ShowRow(bool withStars) {
  for (const Ref<SceneObject>& slot : c_Slots)
    if (slot) slot->SetActive(withStars);
  if (c_NoStars) c_NoStars->SetActive(!withStars);
}

void StarReveal::Hide(size_t i) {
  if (i < c_Stars.size() && c_Stars[i]) c_Stars[i]->Owner().SetActive(false);
  if (i < c_Rings.size() && c_Rings[i]) c_Rings[i]->Owner().SetActive(false);
}

void StarReveal::OnEnable() {
  const LevelStars* stars = LevelStars::Current();
  m_HasStars = stars != nullptr;
  // Taken from the level's start, since this win may already have raised the stored best.
  m_BestBefore = stars ? stars->BestAtStart() : 0;
  m_Clock = 0;
  m_NextAt = c_FirstDelay;
  m_Shown = 0;
  m_PoppedAt.assign(c_Stars.size(), 0);
  ShowRow(m_HasStars);
  for (size_t i = 0; i < c_Stars.size(); ++i) Hide(i);
  if (c_NewBest) c_NewBest->SetActive(false);
}

void StarReveal::Animate(size_t i, float t) {
  if (RectTransform* star = c_Stars[i].Get()) {
    const float s = PopScaleAt(t);
    star->GetTransform().SetLocalScale({s, s, 1});
    // The twist fades with the square of the time left: -40 degrees at first, -10 halfway through
    // the pop.
    const float left = 1 - std::clamp(c_PopSeconds > 0 ? t / c_PopSeconds : 1, 0.0f, 1.0f);
    star->GetTransform().SetLocalRotation(Quat::Euler({0, 0, kTwistDegrees * left * left}));
  }
  if (i >= c_Rings.size() || !c_Rings[i]) return;
  Image& ring = *c_Rings[i];
  const float u = c_RingSeconds > 0 ? t / c_RingSeconds : 1;
  if (u >= 1) {
    if (ring.Owner().ActiveSelf()) ring.Owner().SetActive(false);
    return;
  }
  const float s = 0.5f + 1.7f * u;
  ring.GetTransform().SetLocalScale({s, s, 1});
  ring.color.a = 0.85f * (1 - u);
}

void StarReveal::Update() {
  if (!m_HasStars) return;
  // Real time: a hit pause or slow motion does not hold the panel back.
  m_Clock += Time::UnscaledDeltaTime();
  const LevelStars* stars = LevelStars::Current();
  // Capped at the row's length, so the index below stays inside c_Stars. Without a LevelStars no
  // further star is let in.
  const int earned = stars ? std::min(stars->EarnedNow(), static_cast<int>(c_Stars.size())) : m_Shown;
  if (m_Shown < earned && m_Clock >= m_NextAt) {
    const size_t i = static_cast<size_t>(m_Shown++);
    m_PoppedAt[i] = m_Clock;
    SoundCues::Star(static_cast<int>(i));
    if (c_Stars[i]) c_Stars[i]->Owner().SetActive(true);
    if (i < c_Rings.size() && c_Rings[i]) c_Rings[i]->Owner().SetActive(true);
    m_NextAt = m_Clock + c_Interval;
    // A first win has no best to beat and shows nothing here; after a best of 1, the second star
    // does.
    if (m_BestBefore > 0 && m_Shown > m_BestBefore && c_NewBest) c_NewBest->SetActive(true);
  }
  for (size_t i = 0; i < static_cast<size_t>(m_Shown); ++i) Animate(i, m_Clock - m_PoppedAt[i]);
}

}  // namespace pf
