// Screenshot tool, drawn for real (a window under Xvfb, else offscreen GL):
// the main-row "3" writes <W>x<H>_<r>.png the right way up, other keys do
// nothing, a missing "Screenshots/" folder is reported and writes nothing,
// and the texture keeps the size it was made with. Render targets always go
// back.

#include "tools/screenshot_tool.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/render/camera.h"
#include "core/render/capture.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

namespace fs = std::filesystem;

// A camera clearing to blue with the tool on it, and a red bar across the
// top of the screen, so a picture upside down shows.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "clearColor": "#0000ff"}, {"type": "ScreenshotTool"}]},
  {"name": "Hud", "components": [{"type": "Canvas", "referenceResolution": [360, 640]}], "children": [
    {"name": "TopBar", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 80]},
      {"type": "Image", "color": "#ff0000"}]}]}]})";

struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first
  std::array<int, 3> At(int x, int yFromTop) const {
    const size_t i =
        (static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Png Read(const fs::path& path) {
  Png png;
  int channels = 0;
  uint8_t* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 3);
  if (!data) throw std::runtime_error("not a PNG: " + path.string());
  png.rgb.assign(data, data + static_cast<size_t>(png.width) * static_cast<size_t>(png.height) * 3);
  stbi_image_free(data);
  return png;
}

class ScreenshotToolTest : public ::testing::Test {
 protected:
  ScreenshotToolTest() {
    TestGameOptions options;
    options.gpu = true;
    options.screenWidth = 360;
    options.screenHeight = 640;
    game = std::make_unique<TestGame>(options);
  }
  void SetUp() override {
    if (!game->HasGpu()) GTEST_SKIP() << "no display and no offscreen GL on this machine";
    ASSERT_TRUE(game->LoadSceneJson(kScene)) << ::testing::PrintToString(game->LoadErrors());
    game->RunFrames(2);
  }
  fs::path Folder() const { return fs::path(game->DataDir()) / "Screenshots"; }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    if (fs::exists(Folder()))
      for (auto& e : fs::directory_iterator(Folder())) files.push_back(e.path());
    return files;
  }
  std::unique_ptr<TestGame> game;
};

TEST_F(ScreenshotToolTest, ThreeWritesTheFrameTheRightWayUp) {
  game->Key("3");
  game->RunFrames(2);
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
  const std::vector<fs::path> files = Files();
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(name, m, std::regex(R"(360x640_(\d{1,3})\.png)"))) << name;
  const Png png = Read(files[0]);
  EXPECT_EQ(png.width, 360);
  EXPECT_EQ(png.height, 640);
  EXPECT_EQ(png.At(180, 10), (std::array<int, 3>{255, 0, 0}));   // the bar on top
  EXPECT_EQ(png.At(180, 600), (std::array<int, 3>{0, 0, 255}));  // the clear colour below
  EXPECT_EQ(RenderTexture::TemporariesInUse(), 0);
  EXPECT_EQ(game->FindComponent<ScreenshotTool>("Main Camera")->ScreenshotTexture().ApplyCount(), 1);
}

TEST_F(ScreenshotToolTest, OtherKeysCaptureNothing) {
  for (const char* key : {"Keypad3", "2", "R", "Space"}) {
    game->Key(key);
    game->RunFrames(2);
  }
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(RenderTexture::TemporariesInUse(), 0);
  EXPECT_EQ(game->FindComponent<ScreenshotTool>("Main Camera")->ScreenshotTexture().ApplyCount(), 0);
}

TEST_F(ScreenshotToolTest, AMissingFolderIsReportedOnTheErrorChannelAndWritesNothing) {
  fs::remove_all(Folder());
  logging::SetEnabled(false);  // as in a real run, where the game lines are off by now
  game->Key("3");
  game->RunFrames(2);
  logging::SetEnabled(true);
  ASSERT_EQ(game->Errors().size(), 1u);
  EXPECT_EQ(game->Errors()[0].rfind("Exception: ", 0), 0u) << game->Errors()[0];
  EXPECT_FALSE(fs::exists(Folder()));
  EXPECT_EQ(RenderTexture::TemporariesInUse(), 0);
  EXPECT_EQ(game->FindComponent<ScreenshotTool>("Main Camera")->ScreenshotTexture().ApplyCount(), 0);
}

TEST_F(ScreenshotToolTest, ARotatedScreenKeepsTheTextureSizeAndNamesTheNewSize) {
  Screen::SetSize(640, 360);
  game->Key("3");
  game->RunFrames(2);
  const std::vector<fs::path> files = Files();
  ASSERT_EQ(files.size(), 1u) << ::testing::PrintToString(game->Errors());
  EXPECT_EQ(files[0].filename().string().rfind("640x360_", 0), 0u) << files[0];
  const Png png = Read(files[0]);
  EXPECT_EQ(png.width, 360);
  EXPECT_EQ(png.height, 640);
  EXPECT_EQ(RenderTexture::TemporariesInUse(), 0);
}

}  // namespace
}  // namespace pf::test
