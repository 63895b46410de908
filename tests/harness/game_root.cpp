/*
 * Builds the JSON of a game root from a set of options and wraps object lists as scene text.
 * GameRootJson fills the component list first and the children second. The two halves meet through
 * ids: the hub's references carry the same constants the child objects use as id and name.
 * RootChild edits a finished root in place before SceneText turns it into text. Nothing is kept
 * between calls.
 */
#include "harness/game_root.h"

#include <stdexcept>
#include <utility>

namespace pf::test {

using nlohmann::json;

namespace {

// A hidden panel covering the screen, as the boot scene's are.
json Panel(const char* name, json children = json::array()) {
  // The id serves references from other objects and the name serves lookups, so both take the same
  // string.
  return json{
      {"id", name},
      {"name", name},
      {"active", false},
      {"components",
       {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
      {"children", std::move(children)}};
}

// A 400 × 200 button at its panel's centre.
json Button(const std::string& name, json behaviour) {
  return json{{"name", name},
              {"components",
               {{{"type", "RectTransform"}, {"sizeDelta", {400, 200}}},
                {{"type", "Image"}},
                {{"type", "Button"}},
                std::move(behaviour)}}};
}

// The caller builds the button in either case; when `on` is false it is dropped. The explicit
// array keeps "children" a list, empty or with one entry, never null.
json Buttons(bool on, json button) { return on ? json::array({std::move(button)}) : json::array(); }

}  // namespace

json GameRootJson(const GameRootOptions& o) {
  json components = json::array();
  if (o.bootManagers) {
    components.push_back({{"type", "Canvas"}});
    components.push_back({{"type", "DontDestroy"}, {"tag", "Canvas"}});
    if (o.levelManager) components.push_back({{"type", "LevelManager"}});
    components.push_back({{"type", "Save"}});
  }
  // Each reference here needs a child with the same id further down. A new panel therefore takes
  // two edits, one in this object and one in the children.
  components.push_back({{"type", "UIManager"},
                        {"c_EndLevelWin", {{"ref", kWinPanel}}},
                        {"c_EndLevelLose", {{"ref", kLosePanel}}},
                        {"c_GameOver", {{"ref", kGameOverPanel}}},
                        {"c_StartTutorial", {{"ref", kStartPanel}}},
                        {"c_Loading", {{"ref", kLoadingPanel}}},
                        {"c_ScoreText", {{"ref", kScoreText}}},
                        {"c_ScoreImage", {{"ref", kScoreImage}}},
                        {"c_ScoreGreen", "#00ff00"},
                        {"c_ScoreRed", "#ff0000"}});
  if (o.bootManagers) components.push_back({{"type", "EventManager"}});
  if (o.utility) components.push_back(*o.utility);
  for (const json& c : o.extraComponents) components.push_back(c);
  // The default option is an empty list, not nullopt, so the root carries a pool without entries
  // unless the caller resets the option.
  if (o.pools) components.push_back({{"type", "ObjectPool"}, {"pools", *o.pools}});
  // The object this refers to is added below under the same flag; the two conditions must stay
  // alike or the reference has no target.
  if (o.shotDisplay) components.push_back({{"type", "ShotUI"}, {"c_ShotText", {{"ref", kShotsText}}}});

  // Without the boot managers the panels are still made, only empty, so the hub's references
  // resolve in either case.
  const bool buttons = o.bootManagers;
  json children = json::array();
  children.push_back(Panel(kWinPanel, Buttons(buttons, Button("NextButton", {{"type", "PlayAgainButton"},
                                                                             {"isGameOver", false}}))));
  children.push_back(Panel(kLosePanel, Buttons(buttons, Button("RetryButton", {{"type", "PlayAgainButton"},
                                                                               {"isGameOver", true}}))));
  children.push_back(Panel(kGameOverPanel));
  children.push_back(Panel(kStartPanel, Buttons(buttons, Button("PlayButton", {{"type", "PlayButton"}}))));
  children.push_back(Panel(kLoadingPanel));
  children.push_back(
      {{"id", kScoreText},
       {"name", kScoreText},
       {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}, {{"type", "AnimatedText"}}}}});
  children.push_back(
      {{"id", kScoreImage},
       {"name", kScoreImage},
       {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}, {"color", "#123456"}}}}});
  if (o.shotDisplay)
    children.push_back({{"id", kShotsText},
                        {"name", kShotsText},
                        {"components", {{{"type", "Text"}}, {{"type", "AnimatedText"}}}}});
  return json{{"id", "root"},
              {"name", kGameRoot},
              {"tag", "Canvas"},
              {"layer", "UI"},
              {"components", std::move(components)},
              {"children", std::move(children)}};
}

// Returns the first match as a reference into `root`, so it must not be used after children are
// added to or removed from that list. A child without a name compares as the empty string.
json& RootChild(json& root, const std::string& name) {
  for (json& child : root["children"])
    if (child.value("name", "") == name) return child;
  throw std::runtime_error("the game root has no child " + name);
}

// One key and value pair makes the braces an object: a list [a, b] comes out as {"objects":[a,b]}.
std::string SceneText(json objects) { return json{{"objects", std::move(objects)}}.dump(); }

}  // namespace pf::test
