#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
  EXPECT_EQ(display->CharacterScale(1), 1) << "a character waiting for its pop shows at rest";
  Frame(10);  // 0.1 s: 'a' is half way, 'b' a quarter
  EXPECT_NEAR(display->CharacterScale(0), 1.5f, 1e-3f);
  EXPECT_GT(display->CharacterScale(1), 1);
  EXPECT_LT(display->CharacterScale(1), 1.5f);
  EXPECT_NEAR(display->CharacterScale(2), 1, 0.05f);  // just beginning
  Frame(40);
  EXPECT_FALSE(display->IsAnimating());
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(display->CharacterScale(i), 1);
}

TEST_F(AnimatedTextTest, EveryNewTextReplaysTheEntry) {
  display->ShowText("1");
  Frame(50);
  ASSERT_EQ(display->CharacterScale(0), 1);
  display->ShowText("2");
  EXPECT_TRUE(display->IsAnimating());
  Frame(10);
  EXPECT_GT(display->CharacterScale(0), 1);
  // Showing the same text again replays it too.
  Frame(50);
  display->ShowText("2");
  EXPECT_TRUE(display->IsAnimating());
}

struct ChangeCase {
  const char* before;
  const char* after;
  const char* pops;  // per character of `after`: 'p' pops, '.' stays at rest
};

// Only what changed pops: a count going from 120 to 121 swells its last
// digit and leaves the others alone; a longer or shorter number moves every
// digit, so all pop; the same text shown again (settled) pops whole.
TEST_F(AnimatedTextTest, OnlyTheCharactersThatChangedPop) {
  const ChangeCase cases[] = {
      {"120", "121", "..p"}, {"19", "20", "pp"}, {"99", "100", "ppp"},
      {"x2", "x2", "pp"},    {"7", "", ""},      {"", "42", "pp"},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
    display->ShowText(c.before);
    Frame(100);
    ASSERT_FALSE(display->IsAnimating());
    display->ShowText(c.after);
    Frame(15);  // every pop has begun (0.05 s apart) and none has ended (0.2 s long)
    for (size_t i = 0; c.pops[i]; ++i)
      EXPECT_EQ(display->CharacterScale(i) > 1, c.pops[i] == 'p') << "character " << i;
  }
}

// A count that rises every frame, sometimes by several: at every frame the
// display holds the number and every digit is drawn at least at its resting
// size, never blanked, and no larger than the pop.
TEST_F(AnimatedTextTest, ACountRisingEveryFrameStaysReadableAtEveryFrame) {
  int count = 0;
  for (int frame = 0; frame < 240; ++frame) {
    count += frame % 7 == 0 ? 3 : 1;
    display->ShowText(std::to_string(count));
    Frame(1);
    ASSERT_EQ(display->CurrentText(), std::to_string(count));
    for (size_t i = 0; i < display->CurrentText().size(); ++i) {
      float scale = display->CharacterScale(i);
      ASSERT_GE(scale, 1) << "digit " << i << " of " << count << " at frame " << frame;
      ASSERT_LE(scale, display->popScale + 1e-4f);
    }
  }
  // The last digit, changing every frame, goes on popping rather than being
  // held at the start of its pop.
  bool swelled = false;
  for (int frame = 0; frame < 30; ++frame) {
    display->ShowText(std::to_string(++count));
    Frame(1);
    swelled |= display->CharacterScale(display->CurrentText().size() - 1) > 1.2f;
  }
  EXPECT_TRUE(swelled);
}

// A gate label shown again on every pearl that passes keeps popping whole,
// and is never blanked down to its first character.
TEST_F(AnimatedTextTest, TheSameTextShownEveryFrameKeepsPoppingAndReadable) {
  float peak = 1;
  for (int frame = 0; frame < 60; ++frame) {
    display->ShowText("x2");
    Frame(1);
    for (size_t i = 0; i < 2; ++i) ASSERT_GE(display->CharacterScale(i), 1);
    peak = std::max(peak, display->CharacterScale(1));
  }
  EXPECT_GT(peak, 1.3f);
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
