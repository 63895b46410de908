#pragma once
// Scenes and the scene manager. Loads are requested at any time and applied at
// the end of the frame: a single-mode load destroys every object that is not
// persistent, builds the new scene (each object's components created and
// enabled, parents before children), makes it the active scene and raises
// SceneLoaded with the scene and the mode.

#include <string>
#include <string_view>

#include "core/event.h"

namespace pf {

enum class LoadSceneMode { Single, Additive };

struct Scene {
  std::string name;
  int buildIndex = -1;
  uint32_t id = 0;  // unique per load
  bool IsValid() const { return id != 0; }
};

class SceneManager {
 public:
  static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static const Scene& GetActiveScene();
  // Raised after a load has been applied.
  static Event<const Scene&, LoadSceneMode>& SceneLoaded();

  // The scene the program was asked to start in when that is not the boot
  // scene (`--scene Scene10`): the boot scene loads first, for the game root,
  // and the root's boot hook takes this request and loads that scene instead
  // of its own choice (the stored level). Take returns "" when there is none
  // and clears it.
  static void SetStartSceneRequest(std::string name);
  static std::string TakeStartSceneRequest();
  static bool HasStartSceneRequest();
};

}  // namespace pf
