#pragma once
// The JSON report a run writes with --report: frames, scenes in load order,
// every level end, every line of the engine's error channel, and whatever
// the bots add (the "autoplay" table).

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/scene.h"

namespace pf {

class World;

struct LevelEnd {
  std::string scene;
  bool win = false;
  int count = 0;
  long long frame = 0;
};

class RunReport {
 public:
  void Attach(World& world);
  void Detach(World& world);
  void SetFrames(long long frames) { m_Frames = frames; }
  void AddLevelEnd(LevelEnd e) { m_LevelEnds.push_back(std::move(e)); }
  const std::vector<LevelEnd>& LevelEnds() const { return m_LevelEnds; }
  nlohmann::json& Extra() { return m_Extra; }
  nlohmann::json ToJson() const;
  bool Write(const std::string& path) const;

 private:
  long long m_Frames = 0;
  std::vector<std::string> m_Scenes;
  std::vector<LevelEnd> m_LevelEnds;
  std::vector<std::string> m_Errors;
  nlohmann::json m_Extra = nlohmann::json::object();
  int m_ErrorSink = 0;
  static void OnSceneLoaded(void* self, const Scene& scene, LoadSceneMode mode);
};

}  // namespace pf
