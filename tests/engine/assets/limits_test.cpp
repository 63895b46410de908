// Content past the engine's size limits (objects in a file, pool size,
// templates inside templates, file size) is refused with the file and the
// JSON path, at load and by the validator, before the memory it would take
// is asked for: each case below would need gigabytes if it were built.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/object/world.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/asset_limits.h"
#include "harness/test_game.h"
#include "services/object_pool.h"

namespace pf::test {
namespace {
namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// `count` plain objects in one scene file.
std::string PlainObjects(size_t count) {
  std::string json = "{\"objects\": [";
  for (size_t i = 0; i < count; ++i) json += i ? ",{}" : "{}";
  return json + "]}";
}

std::string PoolScene(long long size) {
  return R"({"objects": [{"name": "Root", "components": [{"type": "ObjectPool", "pools": [
    {"tag": "Pearl", "templateObject": {"template": "One"}, "size": )" +
         std::to_string(size) + "}]}]}]}";
}

// T0 is one object; each Tk is a root holding ten instances of T(k-1), so
// the scene's ten instances of T7 would be a hundred million objects.
void InstancesOfInstances(const fs::path& dir) {
  Write(dir / "templates/T0.json", R"({"root": {"name": "Leaf"}})");
  for (int k = 1; k <= 7; ++k) {
    std::string kids;
    for (int i = 0; i < 10; ++i)
      kids += std::string(i ? "," : "") + "{\"template\": \"T" + std::to_string(k - 1) + "\"}";
    Write(dir / ("templates/T" + std::to_string(k) + ".json"), "{\"root\": {\"children\": [" + kids + "]}}");
  }
  std::string inst;
  for (int i = 0; i < 10; ++i) inst += std::string(i ? "," : "") + "{\"template\": \"T7\"}";
  Write(dir / "scenes/Limit.json", "{\"objects\": [" + inst + "]}");
}

// N0 instances N1 ... instances N(count-1): templates nested `count` deep.
void TemplateChain(const fs::path& dir, int count) {
  for (int k = 0; k < count; ++k) {
    std::string child =
        k + 1 < count ? R"(, "children": [{"template": "N)" + std::to_string(k + 1) + "\"}]" : "";
    Write(dir / ("templates/N" + std::to_string(k) + ".json"), R"({"root": {"name": "Link")" + child + "}}");
  }
  Write(dir / "scenes/Limit.json", R"({"objects": [{"template": "N0"}]})");
}

// A file of `bytes` holding nothing (sparse: nothing is written to disk).
void HugeFile(const fs::path& file, uintmax_t bytes) {
  Write(file, "");
  fs::resize_file(file, bytes);
}

struct LimitCase {
  const char* name;
  std::function<void(const fs::path&)> write;  // writes scenes/Limit.json and what it uses
  std::string expected;                        // the error, from its file on
};

class Limits : public ::testing::TestWithParam<LimitCase> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("pf-limits-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(PF_TEST_ASSETS) / "project.json", dir / "project.json");
    Write(dir / "templates/One.json", R"({"root": {"name": "Pearl"}})");
    GetParam().write(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_P(Limits, AreRefusedAtLoadWithFileAndPath) {
  TestGame game(BareGameOptions(dir.string()));
  size_t before = game.GetWorld().Objects().size();
  EXPECT_FALSE(game.LoadScene("Limit"));
  std::string all;
  for (const std::string& e : game.LoadErrors()) all += e + "\n";
  EXPECT_NE(all.find(GetParam().expected), std::string::npos) << all;
  EXPECT_EQ(game.GetWorld().Objects().size(), before) << "nothing half-loaded";
}

TEST_P(Limits, AreReportedByTheValidator) {
  AssetDatabase db(dir.string());
  std::string all;
  for (const AssetError& e : db.ValidateAll()) all += e.Text() + "\n";
  EXPECT_NE(all.find(GetParam().expected), std::string::npos) << all;
}

const std::string kMaxObjects = std::to_string(kMaxSceneObjects);
const std::string kMaxBytes = std::to_string(kMaxAssetFileBytes);

INSTANTIATE_TEST_SUITE_P(
    Table, Limits,
    ::testing::Values(
        LimitCase{
            "pool_of_two_billion",
            [](const fs::path& d) { Write(d / "scenes/Limit.json", PoolScene(2000000000)); },
            "scenes/Limit.json: /objects/0/components/0/pools/0/size: 2000000000 is out of range (0 to " +
                std::to_string(kMaxPoolSize) + ")"},
        LimitCase{"negative_pool_size",
                  [](const fs::path& d) { Write(d / "scenes/Limit.json", PoolScene(-1)); },
                  "scenes/Limit.json: /objects/0/components/0/pools/0/size: -1 is out of range"},
        LimitCase{
            "one_object_too_many",
            [](const fs::path& d) { Write(d / "scenes/Limit.json", PlainObjects(kMaxSceneObjects + 1)); },
            "scenes/Limit.json: /objects/" + kMaxObjects + ": the file holds more than " + kMaxObjects +
                " objects"},
        // T4 holds 11,111 objects: the tenth of T5's instances would pass the
        // limit, and every template and the scene above it fail with it.
        LimitCase{
            "instances_of_instances_to_a_hundred_million", InstancesOfInstances,
            "templates/T5.json: /root/children/9: the file holds more than " + kMaxObjects + " objects"},
        LimitCase{"templates_one_too_deep",
                  [](const fs::path& d) { TemplateChain(d, kMaxTemplateNesting + 1); },
                  "templates/N" + std::to_string(kMaxTemplateNesting - 1) +
                      ".json: /root/children/0/template: templates nest " +
                      std::to_string(kMaxTemplateNesting + 1) + " deep with \"N" +
                      std::to_string(kMaxTemplateNesting) + "\" (at most " +
                      std::to_string(kMaxTemplateNesting) + ")"},
        LimitCase{"five_hundred_nested_templates", [](const fs::path& d) { TemplateChain(d, 500); },
                  "templates/N" + std::to_string(kMaxTemplateNesting - 1) +
                      ".json: /root/children/0/template: templates nest " +
                      std::to_string(kMaxTemplateNesting + 1) + " deep"},
        LimitCase{
            "scene_file_of_a_gigabyte",
            [](const fs::path& d) { HugeFile(d / "scenes/Limit.json", 1ull << 30); },
            "scenes/Limit.json: cannot read the file: the file is 1073741824 bytes, above the limit of " +
                kMaxBytes},
        LimitCase{"template_file_one_byte_too_large",
                  [](const fs::path& d) {
                    HugeFile(d / "templates/Big.json", kMaxAssetFileBytes + 1);
                    Write(d / "scenes/Limit.json", R"({"objects": [{"template": "Big"}]})");
                  },
                  "templates/Big.json: cannot read the file: the file is " +
                      std::to_string(kMaxAssetFileBytes + 1) + " bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// Content right at each limit is taken.
TEST(LimitsAtTheEdge, ContentAtEachLimitCompiles) {
  fs::path dir = fs::temp_directory_path() / ("pf-limits-edge-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(fs::path(PF_TEST_ASSETS) / "project.json", dir / "project.json");
  Write(dir / "templates/One.json", R"({"root": {"name": "Pearl"}})");
  TemplateChain(dir, kMaxTemplateNesting);  // scenes/Limit.json
  Write(dir / "scenes/Full.json", PlainObjects(kMaxSceneObjects));
  Write(dir / "scenes/Pool.json", PoolScene(kMaxPoolSize));
  AssetDatabase db(dir.string());
  std::string all;  // the fixture's project names scenes this folder lacks
  for (const AssetError& e : db.ValidateAll())
    if (!e.file.ends_with("project.json")) all += e.Text() + "\n";
  EXPECT_EQ(all, "");
  AssetErrors loadErrors;
  const Prototype* full = db.GetScene("Full", loadErrors);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->objects.size(), kMaxSceneObjects);
  const Prototype* chain = db.GetScene("Limit", loadErrors);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->objects.size(), static_cast<size_t>(kMaxTemplateNesting));
  fs::remove_all(dir);
}

// A template refused only because it was reached too deep is taken from a
// shallower place: the refusal is kept with the depth it was met at.
TEST(LimitsAtTheEdge, ATemplateRefusedTooDeepLoadsWhereItFits) {
  fs::path dir = fs::temp_directory_path() / ("pf-limits-depth-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(fs::path(PF_TEST_ASSETS) / "project.json", dir / "project.json");
  TemplateChain(dir, kMaxTemplateNesting + 1);
  AssetDatabase db(dir.string());
  AssetErrors errors;
  EXPECT_EQ(db.GetTemplate("N0", errors), nullptr) << "17 deep from the top";
  EXPECT_FALSE(errors.empty());
  errors.clear();
  EXPECT_NE(db.GetTemplate("N1", errors), nullptr) << "16 deep from the second: within the limit";
  EXPECT_TRUE(errors.empty());
  errors.clear();
  EXPECT_EQ(db.GetTemplate("N0", errors), nullptr) << "still too deep from the top";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pf::test
