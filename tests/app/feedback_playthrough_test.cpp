// Playthroughs on the shipped scenes for the start panel's tutorial hand,
// the praise on good shots, the developer reload and the screenshot key.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/log.h"
#include "core/object/world.h"
#include "core/render/camera.h"
#include "core/render/capture.h"
#include "core/time.h"
#include "core/ui/ui.h"
#include "flow/event_manager.h"
#include "flow/flow_fixture.h"
#include "flow/ui_manager.h"
#include "harness/test_game.h"
#include "hud/feedback_manager.h"
#include "hud/tween_ui.h"
#include "services/object_pool.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

using test::ResetClassState;

// Plays the shipped scenes in a TestGame, with taps and keys, and reads the result from scene
// objects, the pause flag, the error channel and the disk. Boot has to come first: it loads Scene0
// and runs until a level has replaced it as the active scene. The helpers then look in the game
// root's canvas or in the level itself. Class-wide state outlives a game, so it is reset before
// and after each test. The screenshot fixture starts a game with a GPU instead and boots it in
// SetUp.
class ShippedLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClassState();
    Start(test::TestGameOptions{});
  }
  void TearDown() override {
    // The game goes first, so that whatever its teardown leaves in class state is cleared as well.
    game.reset();
    ResetClassState();
  }
  void Start(test::TestGameOptions options) {
    // Without this, make_unique would build the new game while the old one still lived.
    game.reset();
    game = std::make_unique<test::TestGame>(options);
    ASSERT_TRUE(game->LoadErrors().empty()) << game->LoadErrors().front();
  }
  // Boots the game root and runs until level one is up.
  void Boot() {
    ASSERT_TRUE(game->LoadScene("Scene0"));
    ASSERT_TRUE(game->RunUntil([&] { return Active().name != "Scene0"; }, 10));
    game->RunFrames(1);
  }
  const Scene& Active() { return game->GetWorld().ActiveScene(); }
  // An object of the game root's tree by name, shown or hidden.
  SceneObject& RootChild(const char* name) {
    if (SceneObject* o = FindBelow(*Require(game->GetWorld().FindWithTag("Canvas")), name)) return *o;
    throw std::runtime_error(std::string("no ") + name + " in the root");
  }
  // Goes depth first: a child and all below it are searched before the next sibling, and the first
  // match wins. The parent itself is not tested.
  static SceneObject* FindBelow(SceneObject& parent, std::string_view name) {
    for (Transform* t : parent.GetTransform().Children()) {
      if (t->Owner().Name() == name) return &t->Owner();
      if (SceneObject* o = FindBelow(t->Owner(), name)) return o;
    }
    return nullptr;
  }
  // The cup the hand points at, on screen.
  Vec2 TargetCupOnScreen() {
    SceneObject* target = game->Find("Tutorial Target");
    if (!target) throw std::runtime_error("the level has no tutorial target");
    Vec3 s = Camera::Main()->WorldToScreenPoint(target->GetTransform().Position());
    return {s.x, s.y};
  }
  int PraisesShowing() {
    int n = 0;
    for (const Ref<TweenUI>& p :
         Require(game->GetWorld().FindWithTag("Canvas"))->GetComponent<FeedbackManager>()->c_Feedbacks)
      n += p->Owner().ActiveSelf() ? 1 : 0;
    return n;
  }
  // Throws because ASSERT cannot be used in a function that returns a value; gtest turns the
  // exception into a failure.
  static SceneObject* Require(SceneObject* o) {
    if (!o) throw std::runtime_error("missing object");
    return o;
  }
  std::unique_ptr<test::TestGame> game;
};

TEST_F(ShippedLevel, TheTutorialHandPointsAtACupUntilTheFirstTap) {
  Boot();
  SceneObject& hand = RootChild("TutorialHand");
  ASSERT_TRUE(hand.ActiveInHierarchy());
  EXPECT_TRUE(UIManager::s_IsPaused);
  // The fingertip (the hand's top centre) sits on the cup.
  const Vec4 r = hand.GetComponent<RectTransform>()->ScreenRect();
  const Vec2 cup = TargetCupOnScreen();
  EXPECT_NEAR(r.x + r.z / 2, cup.x, 2);
  // y grows upwards, so r.y + r.w is the hand's top edge; it has to lie 20 pixels under the cup's
  // point, give or take 2.
  EXPECT_NEAR(r.y + r.w, cup.y - 20, 2);

  game->Tap(cup);
  game->RunFrames(2);
  EXPECT_FALSE(UIManager::s_IsPaused);
  EXPECT_FALSE(hand.ActiveInHierarchy());
  game->RunSeconds(2);
  EXPECT_FALSE(hand.ActiveInHierarchy()) << "the hand stays away for the rest of the level";
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

TEST_F(ShippedLevel, AShotThatKnocksACupBringsAPraiseThatGoesAgain) {
  Boot();
  EXPECT_EQ(PraisesShowing(), 0);
  game->Tap(TargetCupOnScreen());  // starts the level and fires at the cup
  ASSERT_TRUE(game->RunUntil([&] { return PraisesShowing() == 1; }, 90)) << "no praise for a knocked cup";
  ASSERT_TRUE(game->RunUntil([&] { return PraisesShowing() == 0; }, 70)) << "the praise stuck on screen";
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

TEST_F(ShippedLevel, RReloadsTheLevelAndASceneOutsideTheBuildListByName) {
  Boot();
  game->Tap(TargetCupOnScreen());
  game->RunSeconds(1);
  ASSERT_FALSE(UIManager::s_IsPaused);
  // The reloaded scene has the same name, so only a new id proves that it was loaded again.
  const uint32_t first = Active().id;
  game->Key("R");
  game->RunFrames(2);
  EXPECT_EQ(Active().name, "Scene1");
  EXPECT_NE(Active().id, first);
  EXPECT_TRUE(UIManager::s_IsPaused) << "a fresh level waits for its first tap";
  EXPECT_TRUE(RootChild("StartPanel").ActiveSelf());

  // A scene of the developer's own, not in the build list.
  ASSERT_TRUE(game->LoadSceneJson(
      R"({"objects": [{"name": "Reset", "components": [{"type": "ResetGame"}]}]})", "Sandbox"));
  // With -1 there is no build index to reload by, which leaves the name.
  ASSERT_EQ(Active().buildIndex, -1);
  const uint32_t sandbox = Active().id;
  game->Key("R");
  game->RunFrames(2);
  EXPECT_EQ(Active().name, "Sandbox");
  EXPECT_NE(Active().id, sandbox);
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

class ShippedLevelScreenshot : public ShippedLevel {
 protected:
  // Does not call the base SetUp, which would start a game with default options only for Start to
  // drop it again.
  void SetUp() override {
    ResetClassState();
    test::TestGameOptions options;
    options.gpu = true;
    options.screenWidth = 540;
    options.screenHeight = 960;
    Start(options);
    // Returns from SetUp, so Boot is left out and gtest skips the test's body; TearDown still
    // runs.
    if (!game->HasGpu()) GTEST_SKIP() << "no display and no offscreen GL on this machine";
    Boot();
  }
  fs::path Folder() const { return fs::path(game->DataDir()) / "Screenshots"; }
};

TEST_F(ShippedLevelScreenshot, ThreeWritesAPngOfTheWindowsSize) {
  game->Key("3");
  game->RunFrames(2);
  ASSERT_TRUE(fs::exists(Folder()));
  int files = 0;
  for (const auto& e : fs::directory_iterator(Folder())) {
    ++files;
    EXPECT_EQ(e.path().filename().string().rfind("540x960_", 0), 0u) << e.path();
    // The PNG header holds the size: width and height, big-endian, at 16.
    std::vector<uint8_t> bytes(24);
    FILE* f = std::fopen(e.path().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // 24 bytes end just after the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
    // 4 for each side.
    ASSERT_EQ(std::fread(bytes.data(), 1, 24, f), 24u);
    std::fclose(f);
    // Bytes 0, 0, 2 and 28 give 2 * 256 + 28 = 540.
    EXPECT_EQ((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19], 540);
    EXPECT_EQ((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23], 960);
  }
  EXPECT_EQ(files, 1);
  EXPECT_TRUE(game->Errors().empty()) << game->Errors().front();
}

TEST_F(ShippedLevelScreenshot, WithoutTheFolderTheErrorChannelSaysExceptionAndNothingIsWritten) {
  // With the logger off, the message expected below has to reach the error channel without it.
  ASSERT_FALSE(logging::Enabled()) << "the root switches the game's logger off when it starts";
  fs::remove_all(Folder());
  game->Key("3");
  game->RunFrames(2);
  ASSERT_EQ(game->Errors().size(), 1u);
  EXPECT_EQ(game->Errors()[0].rfind("Exception: ", 0), 0u) << game->Errors()[0];
  EXPECT_FALSE(fs::exists(Folder()));
  // A failed shot still has to give back the temporary render textures it took.
  EXPECT_EQ(RenderTexture::TemporariesInUse(), 0);
}

}  // namespace
}  // namespace pf
