// Content the engine cannot hold safely (objects nested deeper than the walks
// of a tree allow, numbers the physics libraries assert on) is refused at
// load with the file and the JSON path, and nothing of the scene is built.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/object/world.h"
#include "engine/assets/prototype_compiler.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

// `depth` objects, each the only child of the one before.
std::string NestedScene(int depth) {
  // The first loop opens every object, the second closes them from the inside out: each "}]" ends
  // an object and the child list that holds it, and the last "}" ends the root. Depth 2 gives
  // {"objects": [{"name": "N", "children": [{"name": "N"}]}]}.
  std::string json = "{\"objects\": [";
  for (int i = 0; i < depth; ++i) json += std::string(i ? ", \"children\": [" : "") + "{\"name\": \"N\"";
  for (int i = 0; i < depth; ++i) json += i + 1 < depth ? "}]" : "}";
  return json + "]}";
}

// `members` follows a comma, so it must hold at least one key and value and no trailing comma.
std::string OneObject(const std::string& members) {
  return "{\"objects\": [{\"name\": \"A\", " + members + "}]}";
}

// The JSON path of the object at `depth` in NestedScene.
std::string NestedPath(int depth) {
  // Depth counts from 1: depth 1 is "/objects/0" and depth 3 is
  // "/objects/0/children/0/children/0".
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
  // Counted after the game is set up, so objects it already holds do not matter to the comparison
  // at the end.
  size_t before = game.GetWorld().Objects().size();
  // "Odd" stands in for a file name, and the errors show it as "<Odd>".
  EXPECT_FALSE(game.LoadSceneJson(GetParam().json, "Odd"));
  ASSERT_FALSE(game.LoadErrors().empty());
  // Only the first error is looked at, so a case fails if some other complaint comes before the
  // expected one.
  const std::string& first = game.LoadErrors().front();
  EXPECT_EQ(first.find("<Odd>: "), 0u) << first;
  EXPECT_NE(first.find(GetParam().expected), std::string::npos) << first;
  EXPECT_EQ(game.GetWorld().Objects().size(), before) << "nothing half-loaded";
}

// The object one level past the limit is the one named, however much deeper the text goes, so the
// same string serves the case with one level too many and the one with 15000.
const std::string kTooDeep = NestedPath(kMaxObjectDepth + 1) + ": objects nest deeper than " +
                             std::to_string(kMaxObjectDepth) + " levels";

// The magnitudes pick the check that refuses them: 3e38 and 1e38 still fit a float and so can only
// fail the tighter bound of their field, 1e39 fits a double but no float, and 1e308 is close to
// the largest double.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentBounds,
    ::testing::Values(
        BoundsCase{"one_level_too_deep", NestedScene(kMaxObjectDepth + 1), kTooDeep},
        BoundsCase{"fifteen_thousand_levels", NestedScene(15000), kTooDeep},
        BoundsCase{"template_takes_it_too_deep",
                   [] {
                     // Test/Pair is a root with one child: one level more than the limit.
                     std::string s = NestedScene(kMaxObjectDepth);
                     // The last match is the innermost object, which sits exactly at the limit.
                     // The 12 characters replaced are {"name": "N" without the closing brace, so
                     // the brackets behind it still match.
                     size_t at = s.rfind("{\"name\": \"N\"");
                     return s.replace(at, 12, "{\"template\": \"Test/Pair\"");
                   }(),
                   NestedPath(kMaxObjectDepth) + ": objects nest deeper than " +
                       std::to_string(kMaxObjectDepth) + " levels with the template's own"},
        BoundsCase{"position_1e308", OneObject("\"position\": [1e308, 0, 0]"),
                   "/objects/0/position: 1e+308 is out of bounds (each coordinate within ±100000)"},
        BoundsCase{"position_3e38", OneObject("\"position\": [0, 3e38, 0]"),
                   "/objects/0/position: 3e+38 is out of bounds"},
        BoundsCase{"rotation_1e308", OneObject("\"rotation\": [0, 0, 1e308]"),
                   "/objects/0/rotation: 1e+308 is out of bounds (each angle in degrees within ±100000)"},
        BoundsCase{"scale_1e38", OneObject("\"scale\": [1, 1e38, 1]"),
                   "/objects/0/scale: 1e+38 is out of bounds (each axis within ±10000)"},
        BoundsCase{"uniform_scale_1e38", OneObject("\"scale\": -1e38"),
                   "/objects/0/scale: -1e+38 is out of bounds"},
        BoundsCase{"instance_position", OneObject("\"template\": \"Test/Pair\", \"position\": [1e308, 0, 0]"),
                   "/objects/0/position: 1e+308 is out of bounds"},
        BoundsCase{"huge_collider_size",
                   OneObject("\"components\": [{\"type\": \"BoxCollider2D\", \"size\": [1e7, 1]}]"),
                   "/objects/0/components/0/size: 10000000.0 is out of bounds (a physics value within "
                   "±1e+06)"},
        BoundsCase{"huge_mass", OneObject("\"components\": [{\"type\": \"Rigidbody\", \"mass\": 1e30}]"),
                   "/objects/0/components/0/mass: 1e+30 is out of bounds (a physics value"},
        BoundsCase{"float_beyond_float_range",
                   OneObject("\"components\": [{\"type\": \"RefHolder\", \"speed\": 1e39}]"),
                   "/objects/0/components/0/speed: 1e+39 is out of bounds (a float within ±3.40282e+38)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentBounds, TheDeepestAllowedTreeLoads) {
  TestGame game(BareGameOptions(PF_TEST_ASSETS));
  ASSERT_TRUE(game.LoadSceneJson(NestedScene(kMaxObjectDepth)))
      << ::testing::PrintToString(game.LoadErrors());
  // At least, not exactly: the count covers the whole world and not just the loaded scene.
  EXPECT_GE(game.GetWorld().Objects().size(), static_cast<size_t>(kMaxObjectDepth));
}

TEST(ContentBounds, ValuesWithinTheBoundsLoad) {
  TestGame game(BareGameOptions(PF_TEST_ASSETS));
  // The bounds include their end values: -100000 for a coordinate, 10000 for a scale and 1000000
  // for a mass are taken as they stand. A scale of 0 and an angle past a full turn are taken too.
  ASSERT_TRUE(game.LoadSceneJson(OneObject(
      "\"position\": [-100000, 0, 99999.5], \"rotation\": [0, 720, 0], \"scale\": [10000, 1, 0], "
      "\"components\": [{\"type\": \"Rigidbody2D\", \"mass\": 1000000}, {\"type\": \"CircleCollider2D\"}]")))
      << ::testing::PrintToString(game.LoadErrors());
  ASSERT_NE(game.Find("A"), nullptr);
  EXPECT_FLOAT_EQ(game.Find("A")->GetTransform().Position().x, -100000);
}

TEST(ContentBounds, TheValidatorReportsThemToo) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("pf-bounds-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  fs::copy_file(fs::path(PF_TEST_ASSETS) / "project.json", dir / "project.json");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the database reads it.
  std::ofstream(dir / "scenes" / "Huge.json") << OneObject("\"position\": [1e308, 0, 0]");
  std::ofstream(dir / "scenes" / "Deep.json") << NestedScene(15000);
  AssetDatabase db(dir.string());
  std::string all;
  for (const AssetError& e : db.ValidateAll()) all += e.Text() + "\n";
  // The errors are already plain text in `all`, so the folder can go before the checks and does
  // not stay behind when one fails.
  fs::remove_all(dir);
  EXPECT_NE(all.find("scenes/Huge.json: /objects/0/position: 1e+308 is out of bounds"), std::string::npos)
      << all;
  EXPECT_NE(all.find("scenes/Deep.json: " + NestedPath(kMaxObjectDepth + 1) + ": objects nest deeper"),
            std::string::npos);
}

}  // namespace
}  // namespace pf::test
