#include "flow/ui_manager.h"

#include <climits>
#include <cstdint>

#include "core/class_state.h"
#include "core/fields/type_builder.h"
#include "core/input.h"
#include "core/log.h"
#include "core/object/scene_object.h"
#include "core/object/world.h"
#include "core/ui/ui.h"
#include "flow/outcome_presenter.h"
#include "hud/tween_ui.h"
#include "services/lookup.h"
#include "services/utility.h"

namespace pf {

bool UIManager::s_IsPaused = false;
bool UIManager::s_IsLevelOver = false;
void UIManager::ResetClassState() { s_IsPaused = s_IsLevelOver = false; }
PF_REGISTER_CLASS_STATE(UIManager)

PF_REGISTER_COMPONENT(UIManager, Component) {
  PF_FIELD(c_EndLevelWin);
  PF_FIELD(c_EndLevelLose);
  PF_FIELD(c_GameOver);
  PF_FIELD(c_StartTutorial);
  PF_FIELD(c_Loading);
  PF_FIELD(c_ScoreText);
  PF_FIELD(c_ScoreImage);
  PF_FIELD(c_ScoreGreen);
  PF_FIELD(c_ScoreRed);
  PF_FIELD(c_EndLevelScoreUI);
  PF_FIELD(c_EndLevelHighScoreUI);
  PF_METHOD(OnLoadLevel);
  PF_METHOD(InitStartTutorial);
  PF_METHOD(UnpauseOnTap);
  PF_METHOD(PauseGame);
  PF_METHOD(EndLevel);
  PF_METHOD(SwitchToWin);
  PF_METHOD(InitLoadingScreen);
  PF_METHOD(InitGameOver);
  PF_METHOD(ResetScore);
  PF_METHOD(UpdateScore);
  PF_METHOD(SaveCoins);
}

void UIManager::OnLoadLevel() {
  c_Utility = GetComponent<Utility>();  // read only by InitGameOver
  m_WinDecided = m_LoseDecided = false;
  levelNotStarted = true;
  s_IsLevelOver = false;
  c_GameOver->SetActive(false);
  c_EndLevelWin->SetActive(false);
  c_EndLevelLose->SetActive(false);
  c_Loading->SetActive(false);
  // With the level-over flag cleared this shows the start panel and pauses.
  InitStartTutorial(true);
  c_ScoreImage->color = c_ScoreGreen;
  ShowScoreBoxWhileScored();
}

void UIManager::Update() { UnpauseOnTap(); }

void UIManager::LateUpdate() {
  // Without a presenter EndLevel has shown everything there is to show.
  if (s_IsLevelOver && GetComponent<OutcomePresenter>()) PresentOutcome();
}

void UIManager::InitStartTutorial(bool flag) {
  Log("InitStartTutorial ", flag, ", level over ", s_IsLevelOver);
  if (s_IsLevelOver) return;
  c_StartTutorial->SetActive(flag);
  s_IsPaused = flag;
}

void UIManager::UnpauseOnTap() {
  // Only the first tap of a level unpauses: whatever pauses the game later
  // (the game-over panel) is not undone by tapping.
  if (s_IsPaused && levelNotStarted && Input::PointerDown()) {
    levelNotStarted = false;
    InitStartTutorial(false);
  }
}

void UIManager::PauseGame(bool flag) { s_IsPaused = flag; }

void UIManager::EndLevel(bool isWin) {
  // The pause flag stays as it is: whatever must stop at the end of a level
  // reads s_IsLevelOver itself.
  s_IsLevelOver = true;
  // A win replaces a loss; a loss after a win is shown over it.
  if (isWin) {
    m_WinDecided = true;
    m_LoseDecided = false;
    Log("Finish Game: True: ", m_Score);
  } else {
    m_LoseDecided = true;
    Log("Finish Game: False: ", m_Score);
  }
  PresentOutcome();
}

// The decided panels, each shown when the presenter lets it show: the level
// is over at once, the player is told when the board says what it means. A
// loss replaced by a win goes at once.
void UIManager::PresentOutcome() {
  // The root's presenter says when (see flow/outcome_presenter.h).
  OutcomePresenter* presenter = GetComponent<OutcomePresenter>();
  if (m_WinDecided && !c_EndLevelWin->ActiveSelf() && (!presenter || presenter->WinShowsNow()))
    c_EndLevelWin->SetActive(true);
  if (!m_LoseDecided && c_EndLevelLose->ActiveSelf()) c_EndLevelLose->SetActive(false);
  if (m_LoseDecided && !c_EndLevelLose->ActiveSelf() && (!presenter || presenter->LoseShowsNow()))
    c_EndLevelLose->SetActive(true);
}

bool UIManager::OutcomeShown() const {
  return (c_EndLevelWin && c_EndLevelWin->ActiveSelf()) || (c_EndLevelLose && c_EndLevelLose->ActiveSelf());
}

void UIManager::SwitchToWin() {
  m_WinDecided = true;
  m_LoseDecided = false;
  c_EndLevelWin->SetActive(true);
  c_EndLevelLose->SetActive(false);
}

void UIManager::InitLoadingScreen() { c_Loading->SetActive(true); }

void UIManager::InitGameOver() {
  if (c_Utility->c_Debug_Invincible) return;
  Log("InitGameOver()");
  s_IsPaused = true;
  c_GameOver->SetActive(true);
}

void UIManager::ResetScore(int score) { m_Score = score; }

void UIManager::UpdateScore(int count) {
  // Saturate instead of overflowing: a runaway score must not wrap around
  // to the other sign (and flash the wrong colour).
  int64_t sum = static_cast<int64_t>(m_Score) + count;
  if (sum > INT_MAX) sum = INT_MAX;
  if (sum < INT_MIN) sum = INT_MIN;
  m_Score = static_cast<int>(sum);

  c_ScoreText->ShowText(FormatScore(m_Score));
  ShowScoreBoxWhileScored();

  if (count < 0 && m_Score >= 0) {
    StartTask(FlashImageColor(c_ScoreRed, c_ScoreGreen));
  } else if (count > 0 && m_Score < 0) {
    StartTask(FlashImageColor(c_ScoreGreen, c_ScoreRed));
  }
}

void UIManager::SaveCoins() {}

// A score of 0 reads as an empty text, and a mode that never scores (the
// main mode) would show an empty box all game: the box stays hidden until
// there is a score to read.
void UIManager::ShowScoreBoxWhileScored() {
  SceneObject& box = c_ScoreImage->Owner();
  bool scored = !FormatScore(m_Score).empty();
  if (box.ActiveSelf() != scored) box.SetActive(scored);
}

std::string UIManager::FormatScore(int score) {
  if (score == 0) return {};
  // Work on the magnitude as unsigned so the most negative int is safe.
  uint64_t magnitude =
      score < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(score)) : static_cast<uint64_t>(score);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (score < 0) out += '-';
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

Task UIManager::FlashImageColor(Color startColor, Color endColor) {
  c_ScoreImage->color = startColor;
  co_await WaitSeconds(0.33f);
  c_ScoreImage->color = endColor;
}

Task UIManager::DisplayText(Ref<SceneObject> _text) {
  _text->SetActive(true);
  co_await WaitSeconds(1);
  Require(_text->GetComponent<TweenUI>()).ReverseAnimation();
  m_TextCo = {};
}

}  // namespace pf
