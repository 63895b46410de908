#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace pf::test {
namespace {

class AnimatedTextTest : public UiFixture {
 protected:
  AnimatedTextTest() {
    engine.SetFrameTimeOverride(0.01f);
    SceneObject& root = MakeCanvas();
    label = &MakeElement("Count", root, {0, 0}, {300, 100});
    text = label->AddComponent<Text>();
    display = label->AddComponent<AnimatedText>();
    display->characterDelay = 0.05f;
    display->popDuration = 0.2f;
    display->popScale = 1.5f;
  }
  SceneObject* label = nullptr;
  Text* text = nullptr;
  AnimatedText* display = nullptr;
};

TEST_F(AnimatedTextTest, ShowTextWritesTheTextOfItsObject) {
  display->ShowText("42");
  EXPECT_EQ(text->text, "42");
  EXPECT_EQ(display->CurrentText(), "42");
}

TEST_F(AnimatedTextTest, EachCharacterPopsInTurnAndSettlesAtOne) {
  display->ShowText("abc");
  EXPECT_TRUE(display->IsAnimating());
  EXPECT_EQ(display->CharacterScale(1), 0);  // not begun yet
  Frame(10);                                 // 0.1 s: 'a' is half way, 'b' a quarter
  EXPECT_NEAR(display->CharacterScale(0), 1.5f, 1e-3f);
  EXPECT_GT(display->CharacterScale(1), 0);
  EXPECT_LT(display->CharacterScale(1), 1.5f);
  EXPECT_NEAR(display->CharacterScale(2), 0, 0.05f);  // just beginning
  Frame(40);
  EXPECT_FALSE(display->IsAnimating());
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(display->CharacterScale(i), 1);
}

TEST_F(AnimatedTextTest, EveryNewTextReplaysTheEntry) {
  display->ShowText("1");
  Frame(50);
  ASSERT_EQ(display->CharacterScale(0), 1);
  display->ShowText("2");
  EXPECT_EQ(display->CharacterScale(0), 0);
  Frame(10);
  EXPECT_GT(display->CharacterScale(0), 1);
  // Showing the same text again replays it too.
  Frame(50);
  display->ShowText("2");
  EXPECT_TRUE(display->IsAnimating());
}

TEST_F(AnimatedTextTest, ThePopRunsWhileTheGameIsFrozen) {
  Time::SetTimeScale(0);
  display->ShowText("7");
  Frame(10);
  EXPECT_NEAR(display->CharacterScale(0), 1.5f, 1e-3f);
}

TEST_F(AnimatedTextTest, WithoutATextTheDisplayKeepsTheContentItself) {
  SceneObject& bare = MakeElement("Bare", *label, {0, 0}, {10, 10});
  auto* d = bare.AddComponent<AnimatedText>();
  d->ShowText("x3");
  EXPECT_EQ(d->CurrentText(), "x3");
  EXPECT_EQ(text->text, "");  // the parent's text is not touched
}

TEST_F(AnimatedTextTest, CharactersAreCountedInCodePoints) {
  display->ShowText("\xC3\xA9t\xC3\xA9");  // "été": three characters, five bytes
  Frame(100);
  EXPECT_FALSE(display->IsAnimating());
  display->ShowText("\xC3\xA9t\xC3\xA9");
  // The last character begins at 2 × 0.05 s and ends 0.2 s later.
  Frame(29);
  EXPECT_TRUE(display->IsAnimating());
  Frame(2);
  EXPECT_FALSE(display->IsAnimating());
}

}  // namespace
}  // namespace pf::test
