#pragma once
// Drives the flow from one scene to the next, on the game root. When the
// boot scene "Scene0" has loaded it asks the progress store for the stored
// level; when any other scene has loaded it announces the new level to the
// root's managers: the hub, then the game-feel services, then the pool.

#include "core/object/component.h"
#include "core/object/handle.h"
#include "core/scene.h"

namespace pf {

class Save;
class UIManager;
class ObjectPool;
class Utility;

class LevelManager : public Component {
  PF_COMPONENT(LevelManager)
 public:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  // The scene-loaded handler; only the scene's name is used.
  void OnLevelFinishedLoading(const Scene& scene, LoadSceneMode mode);

  static constexpr const char* kBootSceneName = "Scene0";

 private:
  Ref<Save> c_Save;
  Ref<UIManager> c_UIManager;
  Ref<ObjectPool> c_ObjectPool;
  Ref<Utility> c_Utility;
  bool m_Subscribed = false;
};

}  // namespace pf
