#pragma once
// A tiny runner course for tests: an assets folder with the board tests'
// project settings and markers, plus a "+N" indicator template and a broken
// one without its text; a game root whose pool serves "Collect" and
// "PlusOne"; and a recorder for the runner's class-level channels.
//
//   RunnerAssets assets;
//   TestGame game(assets.Options());
//   game.LoadSceneJson(RunnerLevel({R"({"name": "Pickup", ...})"}));
//   StartLevel(game);

#include <string>
#include <vector>

#include "board/board_test_assets.h"
#include "core/event.h"
#include "core/math/vector.h"

namespace pf::test {

class RunnerAssets : public BoardAssets {
 public:
  RunnerAssets() {
    WriteTextFile(
        std::filesystem::path(Dir()) / "templates/PlusOne.json",
        R"({"root": {"name": "PlusOne", "children": [{"name": "Label", "components": [{"type": "Text"}]}]}})");
    WriteTextFile(std::filesystem::path(Dir()) / "templates/Blank.json", R"({"root": {"name": "Blank"}})");
  }
};

inline const char* kRunnerPools = R"([
    {"tag": "Collect", "templateObject": {"template": "Marker"}, "size": 4},
    {"tag": "PlusOne", "templateObject": {"template": "PlusOne"}, "size": 1}])";

// The harness's game root (the hub with its panels, the services) with a
// pool of the given entries (a JSON list).
inline std::string RunnerRootJson(const std::string& pools = kRunnerPools) {
  GameRootOptions o;
  o.pools = nlohmann::json::parse(pools);
  return GameRootJson(o).dump();
}

inline std::string RunnerLevel(const std::vector<std::string>& objects,
                               const std::string& pools = kRunnerPools) {
  std::string json = R"({"objects": [)" + RunnerRootJson(pools);
  for (const std::string& o : objects) json += ",\n" + o;
  return json + "]}";
}

// Records every raise of a class-level channel while alive.
template <class... Args>
class ChannelRecorder {
 public:
  explicit ChannelRecorder(Event<Args...>& channel) : m_Channel(channel) {
    m_Channel.Subscribe(&Record, this);
  }
  ~ChannelRecorder() { m_Channel.Unsubscribe(&Record, this); }
  ChannelRecorder(const ChannelRecorder&) = delete;
  ChannelRecorder& operator=(const ChannelRecorder&) = delete;
  const std::vector<std::tuple<Args...>>& Calls() const { return m_Calls; }

 private:
  static void Record(void* self, Args... args) {
    static_cast<ChannelRecorder*>(self)->m_Calls.emplace_back(args...);
  }
  Event<Args...>& m_Channel;
  std::vector<std::tuple<Args...>> m_Calls;
};

}  // namespace pf::test
