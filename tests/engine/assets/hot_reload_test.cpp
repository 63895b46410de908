// Hot reload: a scene load reads the scene, template, material and animation
// files changed on disk since they were read; a broken edit is reported with
// its file and place and leaves the scene shown running.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/object/world.h"
#include "core/render/material.h"
#include "core/render/renderer.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/scene_file_watch.h"
#include "harness/temp_assets.h"
#include "harness/test_game.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using test::TempAssets;
using test::TestGame;

constexpr const char* kScene = R"({"objects": [
  {"name": "Marker", "position": [1, 0, 0]},
  {"template": "Box", "name": "Crate"}]})";
constexpr const char* kTemplate = R"({"root": {"name": "Box", "position": [0, 2, 0], "components": [
  {"type": "MeshRenderer", "mesh": "Box", "material": {"material": "Paint"}}]}})";
constexpr const char* kPaint = R"({"kind": "flat", "colors": {"_Color": "#ff0000"}})";

class HotReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets.Write("scenes/Room.json", kScene);
    assets.Write("templates/Box.json", kTemplate);
    assets.Write("materials/Paint.json", kPaint);
    ASSERT_TRUE(game.LoadScene("Room")) << ::testing::PrintToString(game.LoadErrors());
  }
  // A save in an editor: new text, and a modification time the database
  // can tell from the last (file systems keep coarse times on some machines).
  void Edit(const std::string& relative, const std::string& text) {
    fs::path file = fs::path(assets.Dir()) / relative;
    auto before = fs::last_write_time(file);
    assets.Write(relative, text);
    if (fs::last_write_time(file) == before) fs::last_write_time(file, before + std::chrono::seconds(1));
  }
  // What "R" does: load the scene shown again.
  bool Reload() { return game.GetWorld().LoadSceneNow(game.GetWorld().ActiveScene().name); }
  float X(const char* name) { return game.Find(name)->GetTransform().Position().x; }
  Color CrateColour() { return game.FindComponent<Renderer>("Crate")->GetMaterial()->GetColor("_Color"); }

  TempAssets assets;
  TestGame game{test::BareGameOptions(assets.Dir())};
};

TEST_F(HotReloadTest, UnchangedFilesAreNotReadAgain) {
  EXPECT_TRUE(game.Assets().ChangedFiles().empty());
  EXPECT_TRUE(game.Assets().ReloadChanged().empty());
  ASSERT_TRUE(Reload());
  EXPECT_FLOAT_EQ(X("Marker"), 1);
}

TEST_F(HotReloadTest, EachKindOfFileChangedOnDiskShowsAfterTheReload) {
  Edit("scenes/Room.json", R"({"objects": [
    {"name": "Marker", "position": [4, 0, 0]},
    {"template": "Box", "name": "Crate"}]})");
  Edit("templates/Box.json", R"({"root": {"name": "Box", "position": [0, 5, 0], "components": [
    {"type": "MeshRenderer", "mesh": "Box", "material": {"material": "Paint"}}]}})");
  Edit("materials/Paint.json", R"({"kind": "flat", "colors": {"_Color": "#0000ff"}})");
  std::vector<std::string> changed = game.Assets().ChangedFiles();
  EXPECT_EQ(changed,
            (std::vector<std::string>{"materials/Paint.json", "scenes/Room.json", "templates/Box.json"}));

  ASSERT_TRUE(Reload()) << ::testing::PrintToString(game.Errors());
  EXPECT_FLOAT_EQ(X("Marker"), 4);
  EXPECT_FLOAT_EQ(game.Find("Crate")->GetTransform().Position().y, 5);
  EXPECT_FLOAT_EQ(CrateColour().b, 1);
  EXPECT_FLOAT_EQ(CrateColour().r, 0);
  EXPECT_TRUE(game.Assets().ChangedFiles().empty());
}

TEST_F(HotReloadTest, AMaterialChangesInPlaceForTheObjectsAlreadyShown) {
  Material* shared = game.FindComponent<Renderer>("Crate")->GetMaterial();
  Edit("materials/Paint.json", R"({"kind": "flat", "colors": {"_Color": "#00ff00"}})");
  EXPECT_TRUE(game.Assets().ReloadChanged().empty());
  EXPECT_FLOAT_EQ(shared->GetColor("_Color").g, 1);
}

TEST_F(HotReloadTest, TheSceneKnowsTheFilesItWasBuiltFrom) {
  EXPECT_EQ(game.Assets().FilesOfScene("Room"),
            (std::vector<std::string>{"scenes/Room.json", "templates/Box.json", "materials/Paint.json"}));
}

struct BrokenEdit {
  const char* file;
  const char* text;
  const char* error;  // the file and place named (after the assets folder's name)
};

TEST_F(HotReloadTest, ABrokenEditIsReportedAndTheSceneShownRunsOn) {
  const BrokenEdit cases[] = {
      {"scenes/Room.json", R"({"objects": [{"name": "Marker", "position": [1, 0]}]})",
       "/scenes/Room.json: /objects/0/position"},
      {"templates/Box.json", R"({"root": {"name": "Box", "components": [{"type": "NoSuchThing"}]}})",
       "templates/Box.json"},
      {"materials/Paint.json", R"({"kind": "shiny"})", "/materials/Paint.json: /kind"},
      {"scenes/Room.json", R"({"objects": [)", "/scenes/Room.json: malformed JSON"},
  };
  for (const BrokenEdit& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string good = c.file == std::string("scenes/Room.json")     ? kScene
                             : c.file == std::string("templates/Box.json") ? kTemplate
                                                                           : kPaint;
    Ref<SceneObject> marker = game.Find("Marker");
    Edit(c.file, c.text);
    size_t errors = game.Errors().size();
    EXPECT_FALSE(Reload());
    ASSERT_GT(game.Errors().size(), errors);
    std::string all;
    for (size_t i = errors; i < game.Errors().size(); ++i) all += game.Errors()[i] + "\n";
    EXPECT_NE(all.find(c.error), std::string::npos) << all;
    EXPECT_NE(all.find("the scene shown runs on"), std::string::npos) << all;
    EXPECT_TRUE(marker);  // nothing was unloaded
    EXPECT_FLOAT_EQ(CrateColour().r, 1);

    // Still broken: the next reload says so again; once mended, it loads.
    EXPECT_FALSE(Reload());
    Edit(c.file, good);
    EXPECT_TRUE(Reload()) << ::testing::PrintToString(game.Errors());
    EXPECT_FALSE(marker);
    ASSERT_NE(game.Find("Marker"), nullptr);
  }
}

TEST_F(HotReloadTest, AnotherSceneSeesTheChangedTemplateToo) {
  assets.Write("scenes/Hall.json", R"({"objects": [{"template": "Box", "name": "Crate"}]})");
  Edit("templates/Box.json", R"({"root": {"name": "Box", "position": [0, 7, 0]}})");
  ASSERT_TRUE(game.LoadScene("Hall")) << ::testing::PrintToString(game.LoadErrors());
  EXPECT_FLOAT_EQ(game.Find("Crate")->GetTransform().Position().y, 7);
}

// --watch: a save of one of the shown scene's files loads it again; a save
// of a file it does not use waits for a scene that does.
TEST_F(HotReloadTest, TheWatchLoadsTheSceneShownAgainWhenOneOfItsFilesIsSaved) {
  SceneFileWatch watch(game.Assets(), game.GetWorld());
  assets.Write("materials/Unused.json", kPaint);
  AssetErrors none;
  ASSERT_TRUE(game.Assets().GetMaterial("Unused", none));
  EXPECT_FALSE(watch.CheckNow());

  Edit("materials/Unused.json", R"({"kind": "lit"})");
  EXPECT_FALSE(watch.CheckNow());
  EXPECT_FALSE(game.GetWorld().HasPendingSceneLoad());

  Edit("templates/Box.json", R"({"root": {"name": "Box", "position": [0, 9, 0]}})");
  EXPECT_TRUE(watch.CheckNow());
  game.RunFrames(1);
  EXPECT_FLOAT_EQ(game.Find("Crate")->GetTransform().Position().y, 9);
  EXPECT_FALSE(watch.CheckNow());  // seen: nothing new

  // A broken save is told once; the scene shown runs on.
  Edit("scenes/Room.json", R"({"objects": [})");
  EXPECT_TRUE(watch.CheckNow());
  size_t errors = game.Errors().size();
  game.RunFrames(1);
  EXPECT_GT(game.Errors().size(), errors);
  ASSERT_NE(game.Find("Crate"), nullptr);
  EXPECT_FALSE(watch.CheckNow());
}

}  // namespace
}  // namespace pf
