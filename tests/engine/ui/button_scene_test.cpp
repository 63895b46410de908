// A button laid out and wired in a scene file: its persistent calls run on a
// real tap through the scripted input, before run-time handlers.
#include <gtest/gtest.h>

#include "core/ui/ui.h"
#include "harness/test_game.h"

namespace pf::test {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "label", "name": "Label", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 100]},
      {"type": "Text", "text": "Ready"},
      {"type": "AnimatedText"}]},
    {"id": "play", "name": "Play", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
       "anchoredPosition": [0, 100, 0], "sizeDelta": [300, 150]},
      {"type": "Image"},
      {"type": "Button", "onClick": [
        {"target": {"ref": "label"}, "component": "AnimatedText", "operation": "ShowText", "arg": "Go!"}]}]}
  ]}
]})";

class ButtonSceneTest : public ::testing::Test {
 protected:
  ButtonSceneTest() {
    EXPECT_TRUE(game.LoadSceneJson(kScene)) << ::testing::PrintToString(game.LoadErrors());
  }
  TestGame game{TestGameOptions{.physics = false}};
};

TEST_F(ButtonSceneTest, ATapOnTheButtonRunsItsSceneCallsThenItsHandlers) {
  auto* button = game.FindComponent<Button>("Play");
  auto* label = game.FindComponent<Text>("Label");
  ASSERT_TRUE(button && label);
  std::string seenByHandler;
  button->AddClickHandler([&] { seenByHandler = label->text; });

  // The button sits 100..250 reference units above the bottom centre; the
  // screen is the reference size, so canvas units are pixels.
  game.Tap({540, 175});
  game.RunFrames(3);
  EXPECT_EQ(label->text, "Go!");
  EXPECT_EQ(seenByHandler, "Go!");
  EXPECT_TRUE(game.Errors().empty()) << ::testing::PrintToString(game.Errors());
}

TEST_F(ButtonSceneTest, ATapBesideTheButtonRunsNothing) {
  game.Tap({540, 300});
  game.RunFrames(3);
  EXPECT_EQ(game.FindComponent<Text>("Label")->text, "Ready");
}

TEST_F(ButtonSceneTest, ASceneCallWhoseTargetWasDestroyedIsReportedAndTheHandlersStillRun) {
  game.GetWorld().Destroy(*game.Find("Label"));
  game.RunFrames(1);
  int clicks = 0;
  game.FindComponent<Button>("Play")->AddClickHandler([&] { ++clicks; });
  game.Tap({540, 175});
  game.RunFrames(3);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(game.Errors().empty());
}

}  // namespace
}  // namespace pf::test
