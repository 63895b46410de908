#include "flow/level_manager.h"

#include "core/fields/type_builder.h"
#include "core/log.h"
#include "core/object/world.h"
#include "core/services/services.h"
#include "flow/save.h"
#include "flow/ui_manager.h"
#include "services/lookup.h"
#include "services/object_pool.h"
#include "services/utility.h"

namespace pf {

PF_REGISTER_COMPONENT(LevelManager, Component) {}

void LevelManager::OnCreate() {
  c_Save = GetComponent<Save>();
  if (SceneObject* root = FindWithTag("Canvas")) c_UIManager = root->GetComponent<UIManager>();
  c_ObjectPool = GetComponent<ObjectPool>();
  c_Utility = GetComponent<Utility>();
  Analytics::Initialize();
}

void LevelManager::OnEnable() {
  if (m_Subscribed) return;
  SceneManager::SceneLoaded().Subscribe<&LevelManager::OnLevelFinishedLoading>(this);
  m_Subscribed = true;
}

void LevelManager::OnDisable() {
  if (!m_Subscribed) return;
  SceneManager::SceneLoaded().Unsubscribe<&LevelManager::OnLevelFinishedLoading>(this);
  m_Subscribed = false;
}

void LevelManager::OnLevelFinishedLoading(const Scene& scene, LoadSceneMode mode) {
  (void)mode;
  // A second root brought by the loaded scene is already marked for removal
  // when this report arrives: it must not announce the level too, or the
  // pool it would publish goes away with it and the level spawns nothing.
  if (Owner().IsDestroyRequested()) return;
  Owner().GetWorld().Guard(*this, "OnLevelFinishedLoading", [&] {
    Log("Level Loaded: ", scene.name);
    if (scene.name == kBootSceneName) {
      // Started in another scene (`--scene Scene10`): the root is up, that
      // scene comes next, and the stored level is left as it is.
      std::string requested = SceneManager::TakeStartSceneRequest();
      if (!requested.empty()) {
        if (int level = Save::LevelOfScene(requested)) c_Save->SetLevelNum(level);
        SceneManager::LoadScene(requested, LoadSceneMode::Single);
        return;
      }
      c_Save->OnStartLoadLevel();
      return;
    }
    c_UIManager->OnLoadLevel();
    c_Utility->OnLoadLevel();
    c_ObjectPool->OnLoadLevel();
  });
}

}  // namespace pf
