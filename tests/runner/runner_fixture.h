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

// The game root with the hub (and its panels), the services and a pool of
// the given entries (a JSON list).
inline std::string RunnerRootJson(const std::string& pools = kRunnerPools) {
  return R"({"id": "root", "name": "Root", "tag": "Canvas", "components": [
      {"type": "UIManager", "c_EndLevelWin": {"ref": "win"}, "c_EndLevelLose": {"ref": "lose"},
       "c_GameOver": {"ref": "over"}, "c_StartTutorial": {"ref": "start"}, "c_Loading": {"ref": "loading"},
       "c_ScoreText": {"ref": "score"}, "c_ScoreImage": {"ref": "score"}},
      {"type": "Utility"},
      {"type": "ObjectPool", "pools": )" +
         pools + R"(}],
    "children": [
      {"id": "win", "name": "Win", "active": false},
      {"id": "lose", "name": "Lose", "active": false},
      {"id": "over", "name": "GameOver", "active": false},
      {"id": "start", "name": "Start", "active": false},
      {"id": "loading", "name": "Loading", "active": false},
      {"id": "score", "name": "Score", "components": [{"type": "Text"}, {"type": "AnimatedText"}, {"type": "Image"}]}]})";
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
