// Objects of the persistent game root that a scene has no use for are
// hidden while that scene is loaded and come back as they were when it goes.
#include "flow/showcase_scene.h"

#include <gtest/gtest.h>

#include "core/object/world.h"
#include "core/ui/ui.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

constexpr const char* kHidingScene = R"({"objects": [
  {"name": "Course", "components": [{"type": "ShowcaseScene", "c_HiddenHud": ["Badge", "Hint"]}]}]})";

TEST(ShowcaseScene, HidesRootObjectsWhileItsSceneIsLoadedAndGivesBackTheirFlags) {
  TestGame game;
  SceneObject& root = game.MakeObject("Root");
  root.SetTag("Canvas");
  SceneObject& badge = game.MakeObject("Badge", &root);
  SceneObject& hint = game.MakeObject("Hint", &root);
  hint.SetActive(false);  // hidden by someone else already: it must stay hidden after
  root.MarkPersistent();
  game.Activate(root);

  ASSERT_TRUE(game.LoadSceneJson(kHidingScene, "Course")) << ::testing::PrintToString(game.LoadErrors());
  game.RunFrames(2);
  EXPECT_FALSE(badge.ActiveSelf());
  EXPECT_FALSE(hint.ActiveSelf());

  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": []})", "Level"));
  game.RunFrames(1);
  EXPECT_TRUE(badge.ActiveSelf()) << "the badge stays hidden after the scene that hid it went";
  EXPECT_FALSE(hint.ActiveSelf());
  EXPECT_TRUE(game.Errors().empty()) << ::testing::PrintToString(game.Errors());
}

// The runner course keeps the root's start panel but not its cup-level words
// or its cup hint: it rewords the panel and hides objects below it by path.
TEST(ShowcaseScene, RewordsTheStartPanelAndHidesByPathThenGivesBothBack) {
  TestGame game;
  SceneObject& root = game.MakeObject("Root");
  root.SetTag("Canvas");
  SceneObject& panel = game.MakeObject("StartPanel", &root);
  Text& title = *game.MakeObject("StartPanelTitle", &panel).AddComponent<Text>();
  title.text = "TAP A CUP!";
  Text& body = *game.MakeObject("StartBody", &panel).AddComponent<Text>();
  body.text = "Each tap fires a shot.";
  SceneObject& hint = game.MakeObject("StartHint", &panel);
  root.MarkPersistent();
  game.Activate(root);

  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [{"name": "Course", "components": [{"type": "ShowcaseScene",
    "c_PutStartPanelAway": false, "c_HiddenHud": ["StartPanel/StartHint", "StartPanel/NoSuchChild"],
    "c_StartTitle": "DRAG TO RUN!"}]}]})",
                                 "Course"))
      << ::testing::PrintToString(game.LoadErrors());
  game.RunFrames(2);
  EXPECT_EQ(title.text, "DRAG TO RUN!");
  EXPECT_EQ(body.text, "Each tap fires a shot.") << "an empty c_StartBody keeps the root's words";
  EXPECT_FALSE(hint.ActiveSelf());
  EXPECT_TRUE(panel.ActiveSelf());

  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": []})", "Level"));
  game.RunFrames(1);
  EXPECT_EQ(title.text, "TAP A CUP!");
  EXPECT_TRUE(hint.ActiveSelf());
  EXPECT_TRUE(game.Errors().empty()) << ::testing::PrintToString(game.Errors());
}

TEST(ShowcaseScene, ARootWithoutTheStartPanelTextIsReportedAndTheSceneRunsOn) {
  TestGame game;
  SceneObject& root = game.MakeObject("Root");
  root.SetTag("Canvas");
  root.MarkPersistent();
  game.Activate(root);
  ASSERT_TRUE(game.LoadSceneJson(R"({"objects": [{"name": "Course", "components": [{"type": "ShowcaseScene",
    "c_StartBody": "Drag to steer."}]}]})",
                                 "Course"));
  game.RunFrames(2);
  ASSERT_EQ(game.Errors().size(), 1u) << ::testing::PrintToString(game.Errors());
  EXPECT_NE(game.Errors()[0].find("StartPanel/StartBody"), std::string::npos) << game.Errors()[0];
}

}  // namespace
}  // namespace pf::test
