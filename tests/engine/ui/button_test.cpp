/*
 * Feeds presses and releases to the UI one frame at a time and counts which buttons get the click.
 * The fixture puts a button called Play at the centre of a canvas, and many tests stack other
 * buttons, panels or canvases over that point to see which one takes the press. Handlers capture
 * their counters by reference, so a counter has to outlive every frame that can click its button.
 * The last tests cover the handler list, including failures, removal and additions made during a
 * click.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/log.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

// A 1080 × 1920 screen on a canvas of the same reference: one canvas unit is
// one pixel and the canvas centre is the screen centre (540, 960).
class ButtonTest : public UiFixture {
 protected:
  // Play is centred on (540, 960) and measures 200 × 100, so it covers x 440..640 and y 910..1010
  // on screen.
  ButtonTest() {
    canvas = &MakeCanvas();
    play = &AddButton("Play", *canvas, {0, 0}, {200, 100}, clicks);
  }

  // The position is an offset from the parent's centre with y pointing up: {0, -500} on the canvas
  // lands at (540, 460).
  SceneObject& AddButton(const std::string& name, SceneObject& parent, Vec2 at, Vec2 size, int& counter) {
    SceneObject& o = MakeElement(name, parent, at, size);
    auto* b = o.AddComponent<Button>();
    b->AddClickHandler([&counter] { ++counter; });
    return o;
  }

  SceneObject* canvas = nullptr;
  SceneObject* play = nullptr;
  int clicks = 0;
  const Vec2 kOnPlay{540, 960};
  const Vec2 kOffPlay{100, 100};
};

TEST_F(ButtonTest, PressAndReleaseOnTheButtonClicksOnce) {
  PointerDownFrame(kOnPlay);
  EXPECT_EQ(clicks, 0);
  // The press only marks the button; the click waits for the release.
  EXPECT_TRUE(play->GetComponent<Button>()->IsPressed());
  Frame(2);  // held
  EXPECT_EQ(clicks, 0);
  PointerUpFrame(kOnPlay);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(play->GetComponent<Button>()->IsPressed());
  Frame(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ATapWithinOneFrameClicks) {
  // Both events arrive in the same frame, so the press has to be handled before the release or a
  // quick tap would be lost.
  PointerDownFrame(kOnPlay, /*alsoUp=*/true);
  EXPECT_EQ(clicks, 1);
}

struct PressCase {
  const char* name;
  Vec2 down, up;
  int clicks;
};

// The last case presses exactly on the lower left corner (440, 910), so the low edges count as
// inside. It releases at (639, 1009), one unit short of the far edges.
TEST_F(ButtonTest, OnlyAPressAndAReleaseBothOnTheButtonClick) {
  const PressCase cases[] = {
      {"on, on", {540, 960}, {540, 960}, 1},        {"on, off", {540, 960}, {540, 1200}, 0},
      {"off, on", {540, 1200}, {540, 960}, 0},      {"off, off", {100, 100}, {100, 100}, 0},
      {"edge, inside", {440, 910}, {639, 1009}, 1},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    PointerDownFrame(c.down);
    PointerUpFrame(c.up);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(ButtonTest, LeavingAndComingBackBeforeTheReleaseStillClicks) {
  PointerDownFrame(kOnPlay);
  // Moving the pointer directly sends no release, so the button keeps the press while the pointer
  // is elsewhere for two frames.
  GetInputState().pointerPosition = kOffPlay;
  Frame(2);
  PointerUpFrame(kOnPlay);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, OnlyTheTopmostButtonTakesThePress) {
  int underClicks = 0, overClicks = 0;
  // Later siblings are drawn on top.
  AddButton("Under", *canvas, {300, 0}, {200, 200}, underClicks);
  AddButton("Over", *canvas, {350, 0}, {200, 200}, overClicks);
  // Under covers x 740..940 and Over covers 790..990. The first tap, at x = 860, is inside both;
  // the second, at 760, is inside Under alone.
  Vec2 overlap{540 + 320, 960};
  PointerDownFrame(overlap, true);
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 0);
  Vec2 underOnly{540 + 220, 960};
  PointerDownFrame(underOnly, true);
  EXPECT_EQ(underClicks, 1);
  EXPECT_EQ(overClicks, 1);
}

TEST_F(ButtonTest, AChildButtonIsOnTopOfItsParent) {
  int parentClicks = 0, childClicks = 0;
  SceneObject& parent = AddButton("Card", *canvas, {0, -500}, {400, 400}, parentClicks);
  AddButton("Close", parent, {0, 0}, {100, 100}, childClicks);
  PointerDownFrame({540, 460}, true);
  EXPECT_EQ(childClicks, 1);
  EXPECT_EQ(parentClicks, 0);
}

TEST_F(ButtonTest, AHigherSortOrderCanvasIsOnTopWhateverItsCreationOrder) {
  // Front is made before Back, so creation order alone would put Back on top. Only the sort order
  // can make Front win.
  SceneObject& front = MakeCanvas("Front", 5);
  SceneObject& back = MakeCanvas("Back", -5);
  int frontClicks = 0, backClicks = 0;
  AddButton("FrontButton", front, {0, 0}, {50, 50}, frontClicks);
  AddButton("BackButton", back, {0, 0}, {50, 50}, backClicks);
  PointerDownFrame(kOnPlay, true);
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 0);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ANonInteractableButtonLetsTheOneBelowTakeThePress) {
  int overClicks = 0;
  SceneObject& over = AddButton("Over", *canvas, {0, 0}, {200, 100}, overClicks);
  // Over has the same place and size as Play and is drawn above it, so it would take the press if
  // it were interactable.
  over.GetComponent<Button>()->interactable = false;
  PointerDownFrame(kOnPlay, true);
  EXPECT_EQ(overClicks, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AButtonOnAHiddenPanelTakesNoPress) {
  SceneObject& panel = MakeElement("Panel", *canvas, {0, 0}, {1080, 1920});
  int hiddenClicks = 0;
  AddButton("Hidden", panel, {0, 0}, {200, 100}, hiddenClicks);
  // Only the panel is switched off, yet the button inside it must stop taking presses too.
  panel.SetActive(false);
  PointerDownFrame(kOnPlay, true);
  EXPECT_EQ(hiddenClicks, 0);
  EXPECT_EQ(clicks, 1);  // the button below is reachable again
  panel.SetActive(true);
  PointerDownFrame(kOnPlay, true);
  EXPECT_EQ(hiddenClicks, 1);
}

TEST_F(ButtonTest, HidingThePressedButtonCancelsItsClick) {
  PointerDownFrame(kOnPlay);
  // The button is visible again when the release lands on it, so a click here would mean that the
  // press had survived the hidden frame.
  play->SetActive(false);
  Frame();
  play->SetActive(true);
  PointerUpFrame(kOnPlay);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, AFailingHandlerIsReportedAndTheNextStillRuns) {
  // Earlier error lines are dropped so that the count of one below belongs to this click.
  ClearErrorLines();
  auto* b = play->GetComponent<Button>();
  // This handler sits between the fixture's counter and the one below, so the throw must be caught
  // per handler for the last to run.
  b->AddClickHandler([] { throw MissingReference("Collector"); });
  int after = 0;
  b->AddClickHandler([&after] { ++after; });
  PointerDownFrame(kOnPlay, true);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(after, 1);
  ASSERT_EQ(ErrorLines().size(), 1u);
  EXPECT_NE(ErrorLines()[0].find("Play"), std::string::npos);
}

TEST_F(ButtonTest, RemovedHandlersAreNotCalled) {
  auto* b = play->GetComponent<Button>();
  int extra = 0;
  int id = b->AddClickHandler([&extra] { ++extra; });
  b->RemoveClickHandler(id);
  PointerDownFrame(kOnPlay, true);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(clicks, 1);
  b->RemoveAllClickHandlers();
  PointerDownFrame(kOnPlay, true);
  // The count stays at 1 because removing all handlers also took out the one the fixture added.
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AHandlerThatAddsAHandlerDoesNotRunItInTheSameClick) {
  auto* b = play->GetComponent<Button>();
  int added = 0;
  b->AddClickHandler([b, &added] { b->AddClickHandler([&added] { ++added; }); });
  PointerDownFrame(kOnPlay, true);
  EXPECT_EQ(added, 0);
  // The second click runs the handler added by the first and adds another, which has to wait in
  // turn. That is why the count is 1 and not 2.
  PointerDownFrame(kOnPlay, true);
  EXPECT_EQ(added, 1);
}

TEST_F(ButtonTest, ComponentsStillSeeTheTapThatClicked) {
  // Counts the frames in which input reports a press, to show that the button does not swallow the
  // tap for other components.
  struct TapWatcher : Component {
    int downs = 0;
    void Update() override {
      if (Input::PointerDown()) ++downs;
    }
  };
  auto* watcher = canvas->AddComponent<TapWatcher>();
  PointerDownFrame(kOnPlay, true);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(watcher->downs, 1);
}

}  // namespace
}  // namespace pf::test
