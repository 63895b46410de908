#pragma once
// The game-state hub on the game root. It owns the two class-level flags the
// whole game reads (s_IsPaused, s_IsLevelOver), resets the level state after
// every level load, holds each new level behind the start panel until the
// first tap, shows the end, game-over and loading panels, and keeps the score.
// Only the hub writes the flags.

#include <string>
#include <vector>

#include "core/math/color.h"
#include "core/math/vector.h"
#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/object/scene_object.h"
#include "core/task/task.h"

namespace pf {

class SceneObject;
class AnimatedText;
class Image;
class RectTransform;
class Text;
class Utility;

class UIManager : public Component {
  PF_COMPONENT(UIManager)
 public:
  // Class-level game state, shared by every component of the running scene;
  // false when the run starts, kept across scene loads.
  static bool s_IsPaused;
  static bool s_IsLevelOver;
  // Puts the class-level state back as a fresh run finds it (core/class_state.h).
  static void ResetClassState();

  // Panels in the root's hierarchy (switched by their own active flag).
  Ref<SceneObject> c_EndLevelWin;    // the win panel
  Ref<SceneObject> c_EndLevelLose;   // the lose panel
  Ref<SceneObject> c_GameOver;       // the game-over panel
  Ref<SceneObject> c_StartTutorial;  // the start panel, up from a level load until the level starts
  Ref<SceneObject> c_Loading;        // the loading panel, up while the next scene loads
  // Score display.
  Ref<AnimatedText> c_ScoreText;    // shows the score, digits grouped by threes
  Ref<Image> c_ScoreImage;          // behind the score; flashes for 0.33 s when the score changes
  Color c_ScoreGreen{0, 0, 0, 0};   // the score image while the score is 0 or more
  Color c_ScoreRed{0, 0, 0, 0};     // the score image while the score is below 0
  Ref<Text> c_EndLevelScoreUI;      // not read
  Ref<Text> c_EndLevelHighScoreUI;  // not read

  // Run-time state.
  TaskHandle m_TextCo;
  Ref<Utility> c_Utility;  // taken at every level load
  // The panels EndLevel has decided on for this level; each shows when the
  // presenter says so.
  bool m_WinDecided = false;
  bool m_LoseDecided = false;
  int m_Place = 0;
  int m_Score = 0;
  bool levelNotStarted = false;
  // The level's collector tells the hub its count whenever it changes; the
  // end-panel buttons report it with the Complete and Fail events.
  int m_CollectorCount = 0;

  // Level-load hook (called by LevelManager after every level scene load).
  void OnLoadLevel();
  void Update() override;
  // Shows the decided outcome once the presenter lets it show.
  void LateUpdate() override;

  void InitStartTutorial(bool flag);
  void UnpauseOnTap();
  void PauseGame(bool flag);
  void EndLevel(bool isWin);
  void SwitchToWin();
  void InitLoadingScreen();
  void InitGameOver();
  void ResetScore(int score);
  void UpdateScore(int count);
  void SaveCoins();

  // Plain accessors of m_Place and m_Score.
  int Place() const { return m_Place; }
  void SetPlace(int place) { m_Place = place; }
  int Score() const { return m_Score; }
  void SetScore(int score) { m_Score = score; }

  // An end panel (win or lose) is shown: the player has been told.
  bool OutcomeShown() const;
  // The game-over panel is up: the run has ended behind it.
  bool IsGameOver() const { return c_GameOver && c_GameOver->ActiveSelf(); }

  // The score as the display shows it: digits grouped by threes with commas,
  // a leading minus for negatives, and an empty string for 0.
  static std::string FormatScore(int score);

 private:
  Task FlashImageColor(Color startColor, Color endColor);
  Task DisplayText(Ref<SceneObject> _text);
  void ShowScoreBoxWhileScored();
  void PresentOutcome();
};

}  // namespace pf
