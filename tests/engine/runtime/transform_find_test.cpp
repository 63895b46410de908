// Finding objects below a transform by name and by path, which the animator's
// track paths, the root's start-panel paths and references by tag rely on.
#include <gtest/gtest.h>

#include <string>

#include "core/object/scene_object.h"
#include "core/object/transform.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

TEST(TransformFind, WalksPathsOfChildNamesAndTakesTheFirstMatch) {
  TestGame game;
  SceneObject& root = game.MakeObject("Root");
  SceneObject& panel = game.MakeObject("Panel", &root);
  SceneObject& title = game.MakeObject("Title", &panel);
  SceneObject& twin = game.MakeObject("Panel", &root);  // same name, later: never found by name
  game.MakeObject("Title", &twin);
  SceneObject& deep = game.MakeObject("Deep", &title);

  struct Case {
    const char* path;
    SceneObject* expected;
  };
  const Case cases[] = {
      {"", &root},
      {"Panel", &panel},
      {"Panel/Title", &title},
      {"Panel/Title/Deep", &deep},
      {"Panel/", &panel},
      {"Missing", nullptr},
      {"Panel/Missing", nullptr},
      {"Panel/Title/Deep/Below", nullptr},
      {"Title", nullptr},  // only children are searched, not every descendant
  };
  for (const Case& c : cases) {
    Transform* found = root.GetTransform().Find(c.path);
    EXPECT_EQ(found ? &found->Owner() : nullptr, c.expected) << "path '" << c.path << "'";
  }
  EXPECT_EQ(root.GetTransform().FindChild("Panel"), &panel.GetTransform());
  EXPECT_EQ(panel.GetTransform().FindChild("Deep"), nullptr);
}

}  // namespace
}  // namespace pf::test
