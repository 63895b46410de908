#include "flow/save.h"

#include <climits>
#include <string>

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/scene.h"
#include "core/services/services.h"
#include "services/utility.h"

namespace pf {

PF_REGISTER_COMPONENT(Save, Component) {
  PF_METHOD(OnStartLoadLevel);
  PF_METHOD(LoadLevelData);
  PF_METHOD(InitNextLevel);
  PF_METHOD(SetLevel);
  PF_METHOD(SaveHighScore);
  PF_METHOD(SaveFile);
  PF_METHOD(OnLoadLevel);
}

void Save::OnCreate() {
  // Jump to a level while developing (the root's Utility carries the
  // setting): the level is stored when the root is made, before the boot
  // reads the store, so the run starts at that level and play then advances
  // from it as usual.
  if (const Utility* utility = GetComponent<Utility>(); utility && utility->setLevel)
    SetLevel(utility->setLevelTo);
}

void Save::OnStartLoadLevel() {
  LoadLevelData();
  LoadLevel();
}

void Save::LoadLevelData() {
  if (KeyValueStore::HasKey(levelKey)) {
    levelNum = KeyValueStore::GetInt(levelKey);
    Log("Save: Load Level Data ", levelNum);
    if (levelNum < 1) {
      // A damaged store: levels start at 1, and scene number 0 is the boot
      // scene, which must never be loaded as a level.
      LogWarning("Save: stored level ", levelNum, " is below 1; starting at level 1");
      levelNum = 1;
      KeyValueStore::SetInt(levelKey, levelNum);
      KeyValueStore::Flush();
    }
  } else {
    Log("load level 1");
    levelNum = 1;
    KeyValueStore::SetInt(levelKey, 1);
    KeyValueStore::Flush();
  }
}

void Save::LoadLevel() {
  if (levelNum < 1) {
    // Only reachable by writing LevelNum below 0 and advancing; same rule as
    // a damaged store.
    LogWarning("Save: level ", levelNum, " is below 1; loading level 1");
    levelNum = 1;
    KeyValueStore::SetInt(levelKey, levelNum);
    KeyValueStore::Flush();
  }
  Analytics::Progression(ProgressionStatus::Start, "Level " + std::to_string(levelNum));
  Log("Load level ", levelNum);
  SceneManager::LoadScene("Scene" + std::to_string(SceneNumberForLevel(levelNum)), LoadSceneMode::Single);
}

int Save::SceneNumberForLevel(int level) {
  if (level < 1) return 1;
  if (level <= numLevels) return level;
  int remainder = level % numLevels;
  return remainder == 0 ? numLevels : remainder;
}

int Save::LevelOfScene(const std::string& name) {
  const std::string prefix = "Scene";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  int level = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || level > 1000) return 0;
    level = level * 10 + (name[i] - '0');
  }
  return level >= 1 && SceneNumberForLevel(level) == level ? level : 0;
}

void Save::InitNextLevel(float place) {
  (void)place;                         // the finishing place does not change which level comes next
  if (levelNum < INT_MAX) ++levelNum;  // never wrap around to a negative level
  KeyValueStore::SetInt(levelKey, levelNum);
  KeyValueStore::Flush();
  LoadLevel();
}

void Save::SetLevel(int setLevelTo) {
  if (setLevelTo < 1) {
    LogWarning("Save: SetLevel(", setLevelTo, ") ignored; levels start at 1");
    return;
  }
  levelNum = setLevelTo;
  KeyValueStore::SetInt(levelKey, levelNum);
  KeyValueStore::Flush();
}

void Save::SaveHighScore(int _score) {
  if (KeyValueStore::HasKey(c_HighScoreKey)) {
    m_HighScore = KeyValueStore::GetInt(c_HighScoreKey);
    if (m_HighScore >= _score) return;
    m_HighScore = _score;
    KeyValueStore::SetInt(c_HighScoreKey, _score);
  } else {
    m_HighScore = _score;
    KeyValueStore::SetInt(c_HighScoreKey, _score);
    KeyValueStore::Flush();
  }
}

int Save::GetHighScore() { return KeyValueStore::GetInt(c_HighScoreKey, 0); }

void Save::SaveFile() { KeyValueStore::Flush(); }

void Save::OnLoadLevel() {}

}  // namespace pf
