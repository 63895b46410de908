/*
 * Turns pearls entering the trigger into a count, and the count into the number shown, its colour,
 * the face and the end of the level. A pearl runs the steps in a fixed order, count, display, end
 * test, emote, because the later ones read what the earlier ones set. Once the target is reached,
 * the end test also runs every frame, since a cup can leave the screen without a new pearl
 * arriving. Two task handles double as cool-down flags for the confetti and the emotes.
 */
#include "board/collector.h"

#include <string>

#include "board/emote.h"
#include "board/overflow.h"
#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/physics/physics2d.h"
#include "core/random.h"
#include "core/render/particles.h"
#include "core/render/renderer.h"
#include "core/ui/ui.h"
#include "flow/ui_manager.h"
#include "shooter/controller.h"
#include "sound/sound_cues.h"
#include "targets/boba_cup.h"

namespace pf {

PF_REGISTER_COMPONENT(Collector, Component) {
  PF_FIELD(c_Face0);
  PF_FIELD(c_Face1);
  PF_FIELD(c_Face2);
  PF_FIELD(c_Emotes);
  PF_FIELD(c_WinConfetti);
  PF_FIELD(c_LevelUp);
  PF_FIELD(c_LowColor);
  PF_FIELD(c_MidColor);
  PF_FIELD(c_PassColor);
  PF_FIELD(c_OverflowMid);
  PF_FIELD(c_WinCount);
}

namespace {

// "Active" for the faces means the object's own flag, whatever its parents.
void Show(const Ref<SceneObject>& face, bool on) {
  if (face->ActiveSelf() != on) face->SetActive(on);
}

bool Visible(const BobaCup& cup) { return cup.c_MeshRenderer->IsVisible(); }

}  // namespace

void Collector::OnStart() {
  m_Counter = 0;
  // Written as a negation so that a NaN target is caught as well.
  if (!(c_WinCount >= 1)) {
    ReportError(Owner().Name() + ": Collector.c_WinCount must be at least 1, got " +
                logging::Text(c_WinCount) + "; the level's target is " + logging::Text(kDefaultWinCount));
    c_WinCount = kDefaultWinCount;
  }

  // A missing object stops the start here and leaves the collector unbound.
  c_UIManager = Ref<SceneObject>(FindWithTag("Canvas"))->GetComponent<UIManager>();
  c_Controller = Ref<SceneObject>(FindWithTag("Controller"))->GetComponent<Controller>();

  SceneObject& countUI = *Ref<SceneObject>(FindWithTag("CountUI"));
  c_CountText = countUI.GetComponent<AnimatedText>();
  c_TextMeshCount = countUI.GetComponent<Text>();
  Log("counterUI: ", &countUI);
  Log("CountText: ", c_CountText.Get(), " c_TextMeshCount: ", c_TextMeshCount.Get());

  GetCups();
  SetCountText();
}

void Collector::GetCups() {
  std::vector<SceneObject*> cups;
  // Own active flag, as the faces: a cup counts whatever its parents are.
  World::Current()->FindAllWithTag("Cup", cups, World::TagSearch::ActiveSelf);
  c_CupsList = {};
  c_CupsList.reserve(cups.size());
  for (SceneObject* cup : cups) c_CupsList.emplace_back(cup->GetComponent<BobaCup>());
}

void Collector::OnTriggerEnter2D(Collider2D& other) {
  if (!other.Owner().CompareTag("2D_Boba")) return;
  m_Counter += 1;
  SoundCues::PearlCounted(m_Counter, c_WinCount);
  // Comes before the end test, so that the UI manager already holds the new count if the level
  // ends now.
  SetCountText();
  TestWin(true);
  Emote();
}

void Collector::Update() {
  // Passing false keeps the confetti for newly counted pearls.
  if (c_WinCount <= static_cast<float>(m_Counter) && !UIManager::s_IsLevelOver) TestWin(false);
}

// The bounds follow the target: at 60 they are 30 and 60, so 29 is low, 30 to 59 middle and 60
// top. A band's face being hidden marks the band as new, so c_LevelUp plays once on entering it
// and not for every pearl.
void Collector::SetCountText() {
  c_UIManager->m_CollectorCount = m_Counter;  // the end-panel buttons report it
  c_CountText->ShowText(std::to_string(m_Counter));
  float count = static_cast<float>(m_Counter);
  if (count < RedThreshold()) {
    c_TextMeshCount->color = c_LowColor;
    if (!c_Face0->ActiveSelf()) {
      c_Face0->SetActive(true);
      c_LevelUp->Play();
    }
    Show(c_Face1, false);
    Show(c_Face2, false);
  } else if (count < YellowThreshold()) {
    c_TextMeshCount->color = c_MidColor;
    Show(c_Face0, false);
    if (!c_Face1->ActiveSelf()) {
      c_Face1->SetActive(true);
      c_LevelUp->Play();
      m_ActiveEmoteIndex = 1;
    }
    Show(c_Face2, false);
  } else {
    c_TextMeshCount->color = c_PassColor;
    Show(c_Face0, false);
    Show(c_Face1, false);
    if (!c_Face2->ActiveSelf()) {
      c_Face2->SetActive(true);
      c_LevelUp->Play();
      m_ActiveEmoteIndex = 2;
    }
  }
}

void Collector::TestWin(bool newBoba) {
  bool offScreen = AllCupsOffScreen();
  bool reached = c_WinCount <= static_cast<float>(m_Counter);

  // A set handle means the confetti played less than c_ConfettiCoolTimer ago.
  if (reached && newBoba && !m_ConfettiCoolCo) {
    c_WinConfetti->Play();
    m_ConfettiCoolCo = StartTask(CoolDownTimer());
  }
  // A level that already ended (lost on the last shot, say) turns into a win
  // when pearls still falling bring the count to the target.
  if (reached && UIManager::s_IsLevelOver) c_UIManager->EndLevel(true);
  // These tests do not exclude one another: a single pass may call EndLevel up to three times.
  if (offScreen) c_UIManager->EndLevel(WinWithBobaRemaining());
  // With shots left, the level ends as soon as no visible cup is unhit, without waiting for the
  // cups to leave the screen.
  if (c_Controller->ShotsRemaining() && AllCupsHit()) c_UIManager->EndLevel(WinWithBobaRemaining());
}

// Estimates the final count from the pearls still active. With 90 counted, 15 active and 3 in the
// overflow, the total is 102, a win against a target of 100.
bool Collector::WinWithBobaRemaining() {
  int pearlsInPlay = World::Current()->CountWithTag("2D_Boba", World::TagSearch::ActiveSelf);
  int total = m_Counter + pearlsInPlay - c_OverflowMid->GetOverflowCount();
  return c_WinCount <= static_cast<float>(total);
}

// Also true for an empty list, so a level without cups passes this test at once.
bool Collector::AllCupsOffScreen() {
  for (const Ref<BobaCup>& cup : c_CupsList)
    if (Visible(*cup)) return false;
  return true;
}

// A cup that left the screen unhit does not hold the result back.
bool Collector::AllCupsHit() {
  for (const Ref<BobaCup>& cup : c_CupsList) {
    if (!cup->m_Hit && Visible(*cup)) {
      Log("All Cups Hit: False ", cup->Owner().Name());
      return false;
    }
  }
  Log("All Cups Hit: True");
  return true;
}

void Collector::Emote() {
  if (!m_ExpressionCoolCo) m_ExpressionCoolCo = StartTask(InitEmote());
}

Task Collector::InitEmote() {
  float pause = Random::Range(c_ExpressionMinInterval, c_ExpressionMaxInterval);
  Log("Emote: ", m_ActiveEmoteIndex);
  // The index is checked by at(), which throws if the list has no entry for the band.
  c_Emotes.at(static_cast<size_t>(m_ActiveEmoteIndex))->InitEmote();
  co_await WaitSeconds(pause);
  // Clearing the handle is what lets the next pearl start an emote; pearls landing during the
  // pause start none.
  m_ExpressionCoolCo = {};
}

Task Collector::CoolDownTimer() {
  co_await WaitSeconds(c_ConfettiCoolTimer);
  m_ConfettiCoolCo = {};
}

}  // namespace pf
