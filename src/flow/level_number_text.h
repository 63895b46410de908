#pragma once
// Shows the number of the level being played on the Text of its object, with
// a prefix ("LEVEL " on the start panel). It reads the level from the
// progress store on the game root, refreshes when it is shown and after
// every scene load, and falls back on the number in the scene's name
// ("Scene7") when no level was loaded through the store. On a bonus board
// (the pearl storm), which is no level, it shows the board's title alone.

#include <string>

#include "core/object/component.h"
#include "core/scene.h"

namespace pf {

class LevelNumberText : public Component {
  PF_COMPONENT(LevelNumberText)
 public:
  std::string c_Prefix;  // written before the number
  int c_FitChars = 0;    // characters its box was made for: a longer text is drawn smaller to fit; 0: never

  void OnEnable() override;
  void OnDisable() override;
  void Refresh();
  void OnSceneLoaded(const Scene& scene, LoadSceneMode mode);

  // The level being played: the store's level, else the number the active
  // scene's name ends in, else 0 (the boot scene, a scene of another kind).
  static int CurrentLevel();
  // The number a level scene's name ends in ("Scene12" -> 12), or 0.
  static int NumberInName(const std::string& name);

 private:
  bool m_Subscribed = false;
  float m_FontSize = 0;  // its text's own size, before any fitting
};

}  // namespace pf
