// Content the engine cannot hold safely (objects nested deeper than the walks
// of a tree allow, numbers the physics libraries assert on) is refused at
// load with the file and the JSON path, and nothing of the scene is built.

#include <gtest/gtest.h>

#include <string>

#include "core/object/world.h"
#include "engine/assets/prototype_compiler.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// `depth` objects, each the only child of the one before.
std::string NestedScene(int depth) {
  std::string json = "{\"objects\": [";
  for (int i = 0; i < depth; ++i) json += std::string(i ? ", \"children\": [" : "") + "{\"name\": \"N\"";
  for (int i = 0; i < depth; ++i) json += i + 1 < depth ? "}]" : "}";
  return json + "]}";
}

// The JSON path of the object at `depth` in NestedScene.
std::string NestedPath(int depth) {
  std::string path = "/objects/0";
  for (int i = 1; i < depth; ++i) path += "/children/0";
  return path;
}

struct BoundsCase {
  const char* name;
  std::string json;
  std::string expected;  // part of the first error
};

class ContentBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(ContentBounds, AreRefusedWithFileAndPathAndLoadNothing) {
  TestGame game(BareGameOptions(PF_TEST_ASSETS));
  size_t before = game.GetWorld().Objects().size();
  EXPECT_FALSE(game.LoadSceneJson(GetParam().json, "Odd"));
  ASSERT_FALSE(game.LoadErrors().empty());
  const std::string& first = game.LoadErrors().front();
  EXPECT_EQ(first.find("<Odd>: "), 0u) << first;
  EXPECT_NE(first.find(GetParam().expected), std::string::npos) << first;
  EXPECT_EQ(game.GetWorld().Objects().size(), before) << "nothing half-loaded";
}

const std::string kTooDeep =
    NestedPath(kMaxObjectDepth + 1) + ": objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels";

INSTANTIATE_TEST_SUITE_P(
    Table, ContentBounds,
    ::testing::Values(BoundsCase{"one_level_too_deep", NestedScene(kMaxObjectDepth + 1), kTooDeep},
                      BoundsCase{"fifteen_thousand_levels", NestedScene(15000), kTooDeep},
                      BoundsCase{"template_takes_it_too_deep",
                                 [] {
                                   // Test/Pair is a root with one child: one level more than the limit.
                                   std::string s = NestedScene(kMaxObjectDepth);
                                   size_t at = s.rfind("{\"name\": \"N\"");
                                   return s.replace(at, 12, "{\"template\": \"Test/Pair\"");
                                 }(),
                                 NestedPath(kMaxObjectDepth) + ": objects nest deeper than " +
                                     std::to_string(kMaxObjectDepth) + " levels with the template's own"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentBounds, TheDeepestAllowedTreeLoads) {
  TestGame game(BareGameOptions(PF_TEST_ASSETS));
  ASSERT_TRUE(game.LoadSceneJson(NestedScene(kMaxObjectDepth))) << ::testing::PrintToString(game.LoadErrors());
  EXPECT_GE(game.GetWorld().Objects().size(), static_cast<size_t>(kMaxObjectDepth));
}

}  // namespace
}  // namespace pf::test
