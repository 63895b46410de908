#pragma once
// The game root as the tests build it: the object tagged "Canvas" that
// carries the hub (UIManager) with its five panels and the score display,
// the game-feel services (Utility) and the pool of template copies; and, as
// the boot scene's root has them, the level flow's managers and the buttons
// of the end and start panels. One builder for every test that needs a root,
// so that a new hub reference or panel is added in one place.
//
//   GameRootOptions o;
//   o.pools = json::parse(R"([{"tag": "Tap", "templateObject": {"template": "Marker"}, "size": 3}])");
//   game.LoadSceneJson(SceneText(json::array({GameRootJson(o), cup})));
//   SceneObject* lose = game.FindComponent<UIManager>(kGameRoot)->c_EndLevelLose.Get();

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pf::test {

// The names of the root and of its children, as the boot scene names its
// panels (the JSON ids are the same, for references from other objects).
inline constexpr const char* kGameRoot = "GameRoot";
inline constexpr const char* kWinPanel = "WinPanel";
inline constexpr const char* kLosePanel = "LosePanel";
inline constexpr const char* kGameOverPanel = "GameOverPanel";
inline constexpr const char* kStartPanel = "StartPanel";
inline constexpr const char* kLoadingPanel = "LoadingPanel";
inline constexpr const char* kScoreText = "Score";
inline constexpr const char* kScoreImage = "ScoreImage";
inline constexpr const char* kShotsText = "Shots";

struct GameRootOptions {
  // The boot scene's root: a UI canvas kept across scene loads, the level
  // manager (below), the save and the event manager, and the buttons NEXT,
  // RETRY (PlayAgainButton) and PLAY (PlayButton) at the screen's centre.
  bool bootManagers = false;
  bool levelManager = true;  // with bootManagers only
  // The game-feel services' component; nullopt: none.
  std::optional<nlohmann::json> utility = nlohmann::json{{"type", "Utility"}};
  // The pool's entries (a JSON list); nullopt: no pool.
  std::optional<nlohmann::json> pools = nlohmann::json::array();
  // The shooter's count display ("Shots", shown by ShotUI).
  bool shotDisplay = false;
  // More components for the root, after the services (a presenter, cues).
  nlohmann::json extraComponents = nlohmann::json::array();
};

nlohmann::json GameRootJson(const GameRootOptions& options = {});

// The root's child of that name in a root built above, to change it in place.
nlohmann::json& RootChild(nlohmann::json& root, const std::string& name);

// A scene file's text from its objects.
std::string SceneText(nlohmann::json objects);

}  // namespace pf::test
