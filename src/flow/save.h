#pragma once
// The progress store on the game root: keeps the level reached in the
// persistent key-value store, maps a level number onto one of the twelve
// level scenes, loads it, and reports each level start to analytics. Level
// numbers grow without end; above twelve they cycle through the same scenes.

#include <string>

#include "core/object/component.h"

namespace pf {

class Save : public Component {
  PF_COMPONENT(Save)
 public:
  // Store keys (constants of the program).
  static constexpr const char* levelKey = "levelKey";
  static constexpr const char* c_HighScoreKey = "highScoreKey";
  static constexpr const char* nameKey = "nameKey";
  static constexpr const char* coinKey = "coinKey";
  static constexpr const char* scoreKey = "scoreKey";
  static constexpr int numLevels = 12;

  // Run-time state.
  int m_HighScore = 0;
  std::string playerName;
  int levelNum = 0;
  int coins = 0;

  void OnCreate() override;

  // Boot: read (or initialise) the level number, then load its scene.
  void OnStartLoadLevel();
  void LoadLevelData();
  // Advance to the next level; `place` has no effect on the result.
  void InitNextLevel(float place);
  void SetLevel(int setLevelTo);
  void SaveHighScore(int _score);
  int GetHighScore();
  void SaveFile();
  void OnLoadLevel();

  // Plain accessors; none of them touches the store.
  int Coins() const { return coins; }
  void SetCoins(int value) { coins = value; }
  int LevelNum() const { return levelNum; }
  void SetLevelNum(int value) { levelNum = value; }
  const std::string& PlayerName() const { return playerName; }
  void SetPlayerName(std::string value) { playerName = std::move(value); }

  // The scene number (1..numLevels) that plays level `level` (1 or more).
  static int SceneNumberForLevel(int level);
  // The level a cup level scene ("Scene7") plays; 0 for any other scene
  // (the boot scene, the runner course, the street).
  static int LevelOfScene(const std::string& name);

 private:
  void LoadLevel();
};

}  // namespace pf
