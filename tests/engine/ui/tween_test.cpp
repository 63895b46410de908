/*
 * Checks tweens of position and scale by running whole frames and comparing the element with
 * values worked out by hand. A tween is started on the fixture's panel, adjusted through the
 * handle it returns, and stepped by the engine's frame; the handle and the running count then tell
 * whether it has ended. The tests cover timing, delays, loops, replacement, cancelling, destroyed
 * targets and completion handlers. The allocation test advances the tweens itself, without the
 * engine's frame.
 */
#include "core/ui/tween.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/log.h"
#include "harness/allocation_counter.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

// Frames of exactly 1/8 s, so times add up without rounding.
class TweenTest : public UiFixture {
 protected:
  TweenTest() {
    engine.SetFrameTimeOverride(0.125f);
    canvas = &MakeCanvas();
    // The panel starts at position 0 and scale 1, the start values behind the expected numbers
    // below.
    panel = &MakeElement("Panel", *canvas, {0, 0}, {100, 100});
    rect = panel->GetComponent<RectTransform>();
  }
  SceneObject* canvas = nullptr;
  SceneObject* panel = nullptr;
  RectTransform* rect = nullptr;
};

// For values partway through a tween, which come from interpolation and need a tolerance.
void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST_F(TweenTest, MoveReachesItsTargetExactlyWhenTheDurationIsUp) {
  TweenHandle h = Tween::MoveAnchored(*rect, {100, 200, 5}, 0.5f);
  EXPECT_TRUE(h.IsRunning());
  Frame(2);
  ExpectVec(rect->anchoredPosition, {50, 100, 2.5f});
  // The element's transform follows its anchored position.
  ExpectVec(panel->GetTransform().LocalPosition(), {50, 100, 2.5f});
  Frame(2);
  EXPECT_EQ(rect->anchoredPosition, (Vec3{100, 200, 5}));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenTest, EaseSetThroughTheHandleShapesTheMotion) {
  // InQuad squares the time: 0.5 * 0.5 = 0.25 of the way to 100 is 25. The ease still counts when
  // set after the tween was created, before its first step.
  Tween::MoveAnchored(*rect, {100, 0, 0}, 1).SetEase(Ease::InQuad);
  Frame(4);  // t = 0.5
  EXPECT_NEAR(rect->anchoredPosition.x, 25, 1e-4f);
}

TEST_F(TweenTest, DelayHoldsTheElementAndTheStartIsTakenWhenItEnds) {
  TweenHandle h = Tween::MoveAnchored(*rect, {100, 0, 0}, 0.5f);
  h.SetDelay(0.25f);
  Frame(1);
  EXPECT_EQ(rect->anchoredPosition.x, 0);
  // Something else moves the element while the tween waits.
  rect->SetAnchoredPosition({40, 0});
  Frame(1);  // the delay is over, no time of the move has passed yet
  EXPECT_NEAR(rect->anchoredPosition.x, 40, 1e-4f);
  // Two of the move's four frames: 40 + (100 - 40) / 2 = 70. A start taken when the tween was
  // created would give 50.
  Frame(2);
  EXPECT_NEAR(rect->anchoredPosition.x, 70, 1e-4f);
  Frame(2);
  EXPECT_EQ(rect->anchoredPosition.x, 100);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(TweenTest, ANewTweenOfTheSamePropertyReplacesTheRunningOne) {
  TweenHandle first = Tween::MoveAnchored(*rect, {100, 0, 0}, 1);
  Frame(2);
  ASSERT_NEAR(rect->anchoredPosition.x, 25, 1e-4f);
  // Replacement covers the whole position, not single axes: x now heads from 25 back to 0 while y
  // heads for 100, so halfway is 12.5 and 50.
  TweenHandle second = Tween::MoveAnchored(*rect, {0, 100, 0}, 0.5f);
  EXPECT_FALSE(first.IsRunning());
  EXPECT_TRUE(second.IsRunning());
  EXPECT_EQ(Tween::RunningCount(), 1);
  Frame(2);
  // Only the second moves the element, from where the first left it.
  ExpectVec(rect->anchoredPosition, {12.5f, 50, 0});
  Frame(2);
  EXPECT_EQ(rect->anchoredPosition, (Vec3{0, 100, 0}));
  // The replaced tween's handle cannot reach the new one's settings.
  first.SetDelay(10);
  first.Cancel();
  EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenTest, MoveAndScaleOfOneElementRunSideBySide) {
  Tween::MoveAnchored(*rect, {100, 0, 0}, 0.5f);
  // Only a tween of the same property on the same element is replaced, so this one leaves the move
  // running.
  Tween::Scale(*panel, {2, 2, 2}, 0.5f);
  EXPECT_EQ(Tween::RunningCount(), 2);
  Frame(4);
  EXPECT_EQ(rect->anchoredPosition.x, 100);
  EXPECT_EQ(panel->GetTransform().LocalScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, TweensStandStillAtTimeScaleZero) {
  TweenHandle h = Tween::Scale(*panel, {3, 3, 3}, 0.5f);
  Frame(2);
  ExpectVec(panel->GetTransform().LocalScale(), {2, 2, 2});
  Time::SetTimeScale(0);
  Frame(10);
  ExpectVec(panel->GetTransform().LocalScale(), {2, 2, 2});
  EXPECT_TRUE(h.IsRunning());
  Time::SetTimeScale(1);
  Frame(2);
  EXPECT_EQ(panel->GetTransform().LocalScale(), (Vec3{3, 3, 3}));
}

TEST_F(TweenTest, DelayAlsoWaitsOnScaledTime) {
  Tween::Scale(*panel, {3, 3, 3}, 0.5f).SetDelay(0.125f);
  Time::SetTimeScale(0);
  // Five frames of real time would use up the 0.125 s delay and finish the tween as well, if
  // either ran on unscaled time.
  Frame(5);
  Time::SetTimeScale(1);
  Frame(1);  // the delay
  EXPECT_EQ(panel->GetTransform().LocalScale(), (Vec3{1, 1, 1}));
  Frame(2);
  ExpectVec(panel->GetTransform().LocalScale(), {2, 2, 2});
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsQuietly) {
  // Drops errors reported earlier, so that the check at the end speaks only for this test.
  ClearErrorLines();
  TweenHandle move = Tween::MoveAnchored(*rect, {100, 0, 0}, 1);
  TweenHandle scale = Tween::Scale(*panel, {2, 2, 2}, 1);
  Frame(1);
  // From here on the test asks only the handles, since panel and rect belong to the destroyed
  // object.
  world().Destroy(*panel);
  Frame(2);
  EXPECT_FALSE(move.IsRunning());
  EXPECT_FALSE(scale.IsRunning());
  EXPECT_EQ(Tween::RunningCount(), 0);
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(TweenTest, PunchRingsAroundTheStartAndComesBackToIt) {
  // With Punch the end value is the start, not the target: the target of 2 only sets how far the
  // scale swings away from 1.
  Tween::Scale(*panel, {2, 2, 2}, 1).SetEase(Ease::Punch);
  Frame(1);  // t = 1/8, close to the first kick
  EXPECT_GT(panel->GetTransform().LocalScale().x, 1.5f);
  Frame(7);
  EXPECT_NEAR(panel->GetTransform().LocalScale().x, 1, 1e-5f);
  EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenTest, ZeroDurationSetsTheTargetOnTheNextStep) {
  // Even without a duration the call itself changes nothing; the value is set when tweens are next
  // stepped.
  TweenHandle h = Tween::Scale(*panel, {0, 0, 0}, 0);
  EXPECT_EQ(panel->GetTransform().LocalScale(), (Vec3{1, 1, 1}));
  Frame(1);
  EXPECT_EQ(panel->GetTransform().LocalScale(), (Vec3{0, 0, 0}));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(TweenTest, AStaleHandleDoesNotTouchATweenThatReusedItsRecord) {
  // A zero duration ends this tween after one frame, which frees its record for the next one.
  TweenHandle old = Tween::Scale(*panel, {2, 2, 2}, 0);
  Frame(1);
  ASSERT_FALSE(old.IsRunning());
  TweenHandle fresh = Tween::MoveAnchored(*rect, {80, 0, 0}, 0.25f);
  // If these calls reached the new tween, the delay of 100 s would keep it from arriving within
  // two frames. Chaining on a stale handle must still work.
  old.SetDelay(100).SetEase(Ease::InExpo);
  old.Cancel();
  EXPECT_TRUE(fresh.IsRunning());
  Frame(2);
  EXPECT_EQ(rect->anchoredPosition.x, 80);
}

TEST_F(TweenTest, CancelStopsWhereTheTweenIs) {
  TweenHandle h = Tween::MoveAnchored(*rect, {100, 0, 0}, 1);
  Frame(4);
  // Cancelling neither jumps to the target nor goes back: after 4 of 8 frames the element stays at
  // 50.
  h.Cancel();
  Frame(4);
  EXPECT_NEAR(rect->anchoredPosition.x, 50, 1e-4f);
  EXPECT_FALSE(h);
}

TEST_F(TweenTest, SteadyTweeningDoesNotAllocate) {
  std::vector<SceneObject*> items;
  for (int i = 0; i < 32; ++i) items.push_back(&MakeElement("Item", *canvas, {0, 0}, {10, 10}));
  // Ten seconds outlast the 21 frames stepped here, so the 32 scale tweens stay running beside the
  // moves.
  for (SceneObject* o : items) Tween::Scale(*o, {2, 2, 2}, 10);
  Frame(1);

  // The first 32 moves start after counting begins, so there must already be room for 64 running
  // tweens by now.
  AllocationCounter allocations;
  for (int frame = 0; frame < 20; ++frame) {
    // The engine's frame is bypassed here, so the test moves the frame counter on by itself.
    ++GetTimeState().frameCount;
    Tween::AdvanceAll(0.125f);
    // Restarting tweens reuses records too.
    for (SceneObject* o : items) Tween::MoveAnchored(*o->GetComponent<RectTransform>(), {5, 5, 0}, 1);
  }
  EXPECT_EQ(allocations.Count(), 0u);
}

TEST_F(TweenTest, RestartLoopsJumpBackToTheStartEveryLoop) {
  // The loop count is the total number of plays: two of 0.5 s end after 8 frames.
  TweenHandle h = Tween::MoveAnchored(*rect, {100, 0, 0}, 0.5f).SetLoops(2);
  Frame(2);
  EXPECT_NEAR(rect->anchoredPosition.x, 50, 1e-4f);
  Frame(3);  // 0.625 s: an eighth of a second into the second loop
  EXPECT_NEAR(rect->anchoredPosition.x, 25, 1e-4f);
  EXPECT_TRUE(h.IsRunning());
  Frame(3);
  EXPECT_EQ(rect->anchoredPosition.x, 100);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(TweenTest, YoyoLoopsPlayEveryOtherLoopBackwards) {
  struct Case {
    int loops;
    float endX;
  };
  // An even number of loops ends back at the start, an odd number at the target.
  for (Case c : {Case{2, 0}, Case{3, 100}}) {
    rect->SetAnchoredPosition({0, 0});
    TweenHandle h = Tween::MoveAnchored(*rect, {100, 0, 0}, 0.5f).SetLoops(c.loops, LoopType::Yoyo);
    Frame(4);
    EXPECT_EQ(rect->anchoredPosition.x, 100) << c.loops;
    Frame(1);  // on the way back
    EXPECT_NEAR(rect->anchoredPosition.x, 75, 1e-4f) << c.loops;
    // One frame more than needed: 2 loops take 8 frames and 9 have run, 3 loops take 12 and 13
    // have run.
    Frame(4 * (c.loops - 1));
    EXPECT_EQ(rect->anchoredPosition.x, c.endX) << c.loops;
    EXPECT_FALSE(h.IsRunning()) << c.loops;
  }
}

TEST_F(TweenTest, EndlessYoyoKeepsSwingingAndWaitsOutItsDelayOnce) {
  // A loop count of -1 repeats without end.
  TweenHandle h = Tween::Scale(*panel, {3, 3, 3}, 0.25f).SetLoops(-1, LoopType::Yoyo).SetDelay(0.25f);
  Frame(2);
  EXPECT_EQ(panel->GetTransform().LocalScale().x, 1);
  // From here the scale swings 1 → 3 → 1 every half second, with no new delay.
  for (int swing = 0; swing < 200; ++swing) {
    // A swing is one loop of two frames. The first frame passes the middle at 2, the second
    // reaches 3 on even swings and 1 on odd ones. A delay repeated per loop would break this
    // rhythm at once.
    Frame(1);
    ASSERT_NEAR(panel->GetTransform().LocalScale().x, 2, 1e-3f) << swing;
    Frame(1);
    ASSERT_NEAR(panel->GetTransform().LocalScale().x, swing % 2 == 0 ? 3 : 1, 1e-3f) << swing;
  }
  EXPECT_TRUE(h.IsRunning());
}

TEST_F(TweenTest, UnscaledTweensRunThroughAHitPause) {
  TweenHandle real = Tween::Scale(*panel, {2, 2, 2}, 0.5f).SetUnscaled();
  // The scaled tween is the control: it must stand still during the same frames in which the
  // unscaled one finishes.
  TweenHandle scaled = Tween::MoveAnchored(*rect, {100, 0, 0}, 0.5f);
  Time::SetTimeScale(0);
  Frame(2);
  ExpectVec(panel->GetTransform().LocalScale(), {1.5f, 1.5f, 1.5f});
  EXPECT_EQ(rect->anchoredPosition.x, 0);
  Frame(2);
  EXPECT_FALSE(real.IsRunning());
  EXPECT_TRUE(scaled.IsRunning());
}

TEST_F(TweenTest, CompletionRunsOnceAtTheEndOnly) {
  // One counter for each way a tween can end here; only reaching the end may call the handler.
  int finished = 0, replaced = 0, cancelled = 0, orphaned = 0;
  Vec3 seen{};
  Tween::MoveAnchored(*rect, {100, 0, 0}, 0.25f).OnComplete([&] {
    ++finished;
    seen = rect->anchoredPosition;
  });
  SceneObject& other = MakeElement("Other", *canvas, {0, 0}, {10, 10});
  SceneObject& doomed = MakeElement("Doomed", *canvas, {0, 0}, {10, 10});
  Tween::Scale(other, {2, 2, 2}, 0.25f).OnComplete([&] { ++replaced; });
  // Replaces the scale tween above before it has run, so that one's handler must never be called.
  Tween::Scale(other, {3, 3, 3}, 0.25f);
  TweenHandle c = Tween::Scale(*panel, {2, 2, 2}, 0.25f).OnComplete([&] { ++cancelled; });
  Tween::MoveAnchored(*doomed.GetComponent<RectTransform>(), {5, 0, 0}, 0.25f).OnComplete([&] {
    ++orphaned;
  });
  c.Cancel();
  world().Destroy(doomed);
  // Twice the tweens' duration, so a handler that was wrongly kept would have had time to run.
  Frame(4);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(seen.x, 100);  // the end value is set before the handler runs
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(orphaned, 0);
}

TEST_F(TweenTest, ACompletionHandlerMayChainTheNextTweenAndAFailingOneIsReported) {
  ClearErrorLines();
  Tween::MoveAnchored(*rect, {100, 0, 0}, 0.25f).OnComplete([&] {
    Tween::MoveAnchored(*rect, {0, 0, 0}, 0.25f).OnComplete([] { throw std::runtime_error("boom"); });
  });
  // Ends in the same step as the move whose handler starts a new tween, so it shows that adding a
  // tween during a step does not upset the others.
  Tween::Scale(*panel, {2, 2, 2}, 0.25f);
  Frame(2);
  EXPECT_EQ(rect->anchoredPosition.x, 100);
  // The one still running is the chained move. It has used no time yet, as x is still 100, and
  // needs the next two frames to get back to 0.
  EXPECT_EQ(Tween::RunningCount(), 1);
  Frame(2);
  EXPECT_EQ(rect->anchoredPosition.x, 0);
  // The exception does not leave Frame; it ends up as exactly one error line carrying its message.
  ASSERT_EQ(ErrorLines().size(), 1u);
  EXPECT_NE(ErrorLines()[0].find("boom"), std::string::npos);
  EXPECT_EQ(panel->GetTransform().LocalScale(), (Vec3{2, 2, 2}));
}

}  // namespace
}  // namespace pf::test
