// The human-like hand: when it presses, for how long, and how far off.
#include "app/autoplay_human.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pf {
namespace {

struct Press {
  int startFrame;
  int frames;  // frames the pointer stayed down
  bool hold;
  Vec2 error;
};

// Plays `frames` frames with a target always in sight; returns every press.
std::vector<Press> Play(HumanHand& hand, int frames) {
  std::vector<Press> presses;
  for (int f = 0; f < frames; ++f) {
    switch (hand.Step(true)) {
      case HumanHand::Action::Press:
        presses.push_back({f, 1, hand.PressIsHold(), hand.AimError()});
        break;
      case HumanHand::Action::Keep:
        EXPECT_FALSE(presses.empty()) << "kept down before any press, frame " << f;
        if (!presses.empty()) ++presses.back().frames;
        break;
      case HumanHand::Action::Up:
        break;
    }
  }
  return presses;
}

TEST(HumanHand, TapsAndHoldsLastTheirRangesAfterAReactionDelay) {
  HumanStyle style;
  HumanHand hand(7, style);
  std::vector<Press> presses = Play(hand, 60 * 600);
  ASSERT_GT(presses.size(), 300u);
  EXPECT_GE(presses[0].startFrame, style.reactionMinFrames);
  EXPECT_LE(presses[0].startFrame, style.reactionMaxFrames);
  presses.pop_back();  // the run may have stopped in the middle of the last one
  int holds = 0;
  for (size_t i = 0; i < presses.size(); ++i) {
    const Press& p = presses[i];
    SCOPED_TRACE(i);
    if (p.hold) {
      ++holds;
      EXPECT_GE(p.frames, style.holdMinFrames);
      EXPECT_LE(p.frames, style.holdMaxFrames);
    } else {
      EXPECT_GE(p.frames, style.tapMinFrames);
      EXPECT_LE(p.frames, style.tapMaxFrames);
    }
    if (i > 0) {
      // After letting go: up for a reaction time before the next press.
      int gap = p.startFrame - (presses[i - 1].startFrame + presses[i - 1].frames);
      EXPECT_GE(gap, style.reactionMinFrames);
      EXPECT_LE(gap, style.reactionMaxFrames + 1);
    }
  }
  double share = static_cast<double>(holds) / presses.size();
  EXPECT_NEAR(share, style.holdChance, 0.06) << "mostly taps, now and then a hold";
}

TEST(HumanHand, TheFingerLandsAFewTenthsOffWithTheStylesSpread) {
  HumanStyle style;
  style.holdChance = 0;
  HumanHand hand(11, style);
  std::vector<Press> presses = Play(hand, 60 * 900);
  ASSERT_GT(presses.size(), 500u);
  double sumX = 0, sumY = 0, sq = 0;
  for (const Press& p : presses) {
    sumX += p.error.x;
    sumY += p.error.y;
    sq += p.error.x * p.error.x + p.error.y * p.error.y;
  }
  double n = static_cast<double>(presses.size());
  EXPECT_NEAR(sumX / n, 0, 0.05) << "no side is favoured";
  EXPECT_NEAR(sumY / n, 0, 0.05);
  EXPECT_NEAR(std::sqrt(sq / (2 * n)), style.aimErrorSigma, 0.04);
}

TEST(HumanHand, TheSameSeedPlaysTheSameAndAnotherDiffers) {
  HumanHand a(5), b(5), c(6);
  std::vector<Press> pa = Play(a, 3000), pb = Play(b, 3000), pc = Play(c, 3000);
  ASSERT_EQ(pa.size(), pb.size());
  for (size_t i = 0; i < pa.size(); ++i) {
    EXPECT_EQ(pa[i].startFrame, pb[i].startFrame);
    EXPECT_EQ(pa[i].frames, pb[i].frames);
    EXPECT_EQ(pa[i].error, pb[i].error);
  }
  bool differs = pa.size() != pc.size();
  for (size_t i = 0; !differs && i < pa.size(); ++i) differs = pa[i].startFrame != pc[i].startFrame;
  EXPECT_TRUE(differs);
}

// Nothing in sight: the finger stays up, and a target that appears later is
// reacted to afresh, not pressed at once.
TEST(HumanHand, WithoutATargetItWaitsAndReactsAnewWhenOneAppears) {
  HumanStyle style;
  HumanHand hand(3, style);
  for (int f = 0; f < 10; ++f) EXPECT_EQ(hand.Step(true), HumanHand::Action::Up);
  for (int f = 0; f < 200; ++f) EXPECT_EQ(hand.Step(false), HumanHand::Action::Up);
  int frames = 0;
  while (hand.Step(true) != HumanHand::Action::Press && frames < 1000) ++frames;
  EXPECT_GE(frames, style.reactionMinFrames);
  EXPECT_LE(frames, style.reactionMaxFrames);
}

TEST(HumanHand, ChoosesEveryTargetInReach) {
  HumanHand hand(9);
  int seen[3] = {0, 0, 0};
  for (int i = 0; i < 300; ++i) {
    int k = hand.Choose(3);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 3);
    ++seen[k];
  }
  for (int k : seen) EXPECT_GT(k, 60);
  EXPECT_EQ(hand.Choose(1), 0);
  EXPECT_EQ(hand.Choose(0), 0);
}

}  // namespace
}  // namespace pf
