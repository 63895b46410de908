#include "engine/assets/scene_file_watch.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/object/world.h"
#include "engine/assets/asset_database.h"

namespace pf {

SceneFileWatch::SceneFileWatch(AssetDatabase& assets, World& world, std::chrono::milliseconds interval)
    : m_Assets(assets), m_World(world), m_Interval(interval), m_Next(std::chrono::steady_clock::now()) {}

bool SceneFileWatch::Poll() {
  auto now = std::chrono::steady_clock::now();
  if (now < m_Next) return false;
  m_Next = now + m_Interval;
  return CheckNow();
}

bool SceneFileWatch::CheckNow() {
  if (m_World.HasPendingSceneLoad()) return false;  // a load under way reads the files anyway
  std::vector<std::string> changed = m_Assets.ChangedFiles();
  if (changed.empty()) return false;
  const std::string scene = m_World.ActiveScene().name;
  std::vector<std::string> files = m_Assets.FilesOfScene(scene);
  auto saved = std::find_if(changed.begin(), changed.end(), [&](const std::string& file) {
    return std::find(files.begin(), files.end(), file) != files.end();
  });
  if (saved == changed.end()) return false;  // read again when a scene using them loads
  // A developer's line: the game's logger may be off by now.
  std::fprintf(stderr, "watch: %s saved, loading %s again\n", m_Assets.DisplayName(*saved).c_str(),
               scene.c_str());
  m_World.RequestSceneLoad(scene, LoadSceneMode::Single);
  return true;
}

}  // namespace pf
