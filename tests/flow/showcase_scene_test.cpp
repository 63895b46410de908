// Objects of the persistent game root that a scene has no use for are
// hidden while that scene is loaded and come back as they were when it goes.
#include "flow/showcase_scene.h"

#include <gtest/gtest.h>

#include "core/object/world.h"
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

}  // namespace
}  // namespace pf::test
