#include "app/run_report.h"

#include <fstream>

#include "core/log.h"
#include "core/object/world.h"
#include "core/scene.h"

namespace pf {

void RunReport::OnSceneLoaded(void* self, const Scene& scene, LoadSceneMode) {
  static_cast<RunReport*>(self)->m_Scenes.push_back(scene.name);
}

void RunReport::Attach(World& world) {
  world.SceneLoadedEvent().Subscribe(&RunReport::OnSceneLoaded, this);
  m_ErrorSink = AddErrorSink([this](const std::string& line) { m_Errors.push_back(line); });
}

void RunReport::Detach(World& world) {
  world.SceneLoadedEvent().Unsubscribe(&RunReport::OnSceneLoaded, this);
  RemoveErrorSink(m_ErrorSink);
}

nlohmann::json RunReport::ToJson() const {
  nlohmann::json j = m_Extra;
  j["frames"] = m_Frames;
  j["scenes"] = m_Scenes;
  nlohmann::json ends = nlohmann::json::array();
  for (const LevelEnd& e : m_LevelEnds)
    ends.push_back({{"scene", e.scene}, {"win", e.win}, {"count", e.count}, {"frame", e.frame}});
  j["levelEnds"] = ends;
  j["errors"] = m_Errors;
  return j;
}

bool RunReport::Write(const std::string& path) const {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << ToJson().dump(2) << '\n';
    if (!out) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace pf
