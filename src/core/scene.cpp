/*
 * Static entry points that pass scene requests and queries on to the current world, which holds
 * all the state, so each call that reaches it needs a world to be current. Loading by index first
 * turns the index into a name.
 */
#include "core/scene.h"

#include "core/log.h"
#include "core/object/world.h"
#include "core/project.h"

namespace pf {

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  World::Current()->RequestSceneLoad(std::string(name), mode);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  const auto& scenes = Project().buildScenes;
  // With three build scenes, 0 to 2 pass; -1 or 3 is reported and no load is requested.
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes.size()) {
    ReportError("LoadScene: build index " + std::to_string(buildIndex) + " is not in the build scene list");
    return;
  }
  World::Current()->RequestSceneLoad(scenes[static_cast<size_t>(buildIndex)], mode);
}

const Scene& SceneManager::GetActiveScene() { return World::Current()->ActiveScene(); }

Event<const Scene&, LoadSceneMode>& SceneManager::SceneLoaded() {
  return World::Current()->SceneLoadedEvent();
}

void SceneManager::SetStartSceneRequest(std::string name) {
  World::Current()->SetStartSceneRequest(std::move(name));
}

std::string SceneManager::TakeStartSceneRequest() { return World::Current()->TakeStartSceneRequest(); }

// Looks without clearing, and an empty name counts as no request.
bool SceneManager::HasStartSceneRequest() { return !World::Current()->StartSceneRequest().empty(); }

}  // namespace pf
