/*
 * Feeds a DeviceInputRouter mouse, finger and key calls and checks the InputState it builds up,
 * then checks how SDL key names and codes map to Key values. Calls change the state at once,
 * without waiting for a frame; BeginFrame then ends the one-frame edges (pointerDown, pointerUp,
 * keyDown) and leaves the held flags standing. The tests therefore look for an edge before
 * NextFrame and for its absence after it. Expected positions are screen pixels with y growing
 * upwards.
 */
#include <gtest/gtest.h>

#include "engine/input/device_input_router.h"
#include "engine/input/sdl_key_map.h"

namespace pf {
namespace {

class DeviceInputRouterTest : public ::testing::Test {
 protected:
  DeviceInputRouterTest() { m_Router.SetScreenSize(1080, 1920); }
  void NextFrame() { m_Router.BeginFrame(); }
  const InputState& S() const { return m_Router.State(); }
  DeviceInputRouter m_Router;
};

TEST_F(DeviceInputRouterTest, MouseRowsAreFlippedToABottomLeftOrigin) {
  // The last row is y 0, so y = 1920 - 1 - row and row 0 gives 1919. In the half-size window the
  // flip comes first, 960 - 1 - 479 = 480, and the scaling by two second, giving 960; the other
  // order would give 961.
  EXPECT_EQ(m_Router.MouseToScreen(0, 0, 1080, 1920), Vec2(0, 1919));
  EXPECT_EQ(m_Router.MouseToScreen(10, 1919, 1080, 1920), Vec2(10, 0));
  // A window drawn at half size still reports screen pixels.
  EXPECT_EQ(m_Router.MouseToScreen(270, 479, 540, 960), Vec2(540, 960));
  // No window known: the screen is the window.
  EXPECT_EQ(m_Router.MouseToScreen(5, 19, 0, 0), Vec2(5, 1900));
}

TEST_F(DeviceInputRouterTest, TouchIsNormalisedToScreenPixelsWithYUp) {
  // A touch is a fraction of the screen, not a pixel row, so no 1 is subtracted: y = (1 - 0.25) *
  // 1920 = 1440. The top edge gives 1920 where the mouse's top row gives 1919.
  EXPECT_EQ(m_Router.TouchToScreen(0.5f, 0.25f), Vec2(540, 1440));
  EXPECT_EQ(m_Router.TouchToScreen(0, 1), Vec2(0, 0));
  EXPECT_EQ(m_Router.TouchToScreen(1, 0), Vec2(1080, 1920));
  EXPECT_EQ(m_Router.TouchToScreen(-0.2f, 1.5f), Vec2(0, 0)) << "clamped to the screen";
}

TEST_F(DeviceInputRouterTest, MouseButtonGivesEdgesAndHoverMovesThePointer) {
  m_Router.MouseMotion(100, 1819, 1080, 1920);
  EXPECT_EQ(S().pointerPosition, Vec2(100, 100));
  EXPECT_FALSE(S().pointerHeld);
  m_Router.MouseButton(true, 200, 1719, 1080, 1920);
  EXPECT_TRUE(S().pointerDown);
  EXPECT_TRUE(S().pointerHeld);
  EXPECT_EQ(S().pointerPosition, Vec2(200, 200));
  NextFrame();
  EXPECT_FALSE(S().pointerDown);
  EXPECT_TRUE(S().pointerHeld);
  m_Router.MouseButton(false, 300, 1619, 1080, 1920);
  EXPECT_TRUE(S().pointerUp);
  EXPECT_FALSE(S().pointerHeld);
  EXPECT_EQ(S().pointerPosition, Vec2(300, 300));
  NextFrame();
  EXPECT_FALSE(S().pointerUp);
}

TEST_F(DeviceInputRouterTest, FirstFingerOwnsThePointerUntilItLifts) {
  m_Router.FingerDown(7, 0.5f, 0.5f);
  EXPECT_TRUE(S().pointerDown);
  NextFrame();
  m_Router.FingerDown(8, 0.1f, 0.1f);  // a second finger
  m_Router.FingerMotion(8, 0.2f, 0.2f);
  EXPECT_FALSE(S().pointerDown);
  EXPECT_EQ(S().pointerPosition, Vec2(540, 960));
  m_Router.FingerUp(8, 0.2f, 0.2f);
  EXPECT_TRUE(S().pointerHeld) << "lifting the second finger releases nothing";
  m_Router.FingerMotion(7, 0.25f, 0.75f);
  EXPECT_EQ(S().pointerPosition, Vec2(270, 480));
  m_Router.MouseButton(false, 0, 0, 1080, 1920);  // synthetic or stray mouse: ignored
  m_Router.MouseMotion(0, 0, 1080, 1920);
  EXPECT_TRUE(S().pointerHeld);
  EXPECT_EQ(S().pointerPosition, Vec2(270, 480));
  NextFrame();
  m_Router.FingerUp(7, 0.25f, 0.75f);
  EXPECT_TRUE(S().pointerUp);
  EXPECT_FALSE(S().pointerHeld);
  NextFrame();
  // Having been passed over earlier does not bar finger 8: finger 7 has lifted, so this press
  // counts.
  m_Router.FingerDown(8, 0.5f, 0.0f);  // a new touch takes the pointer
  EXPECT_TRUE(S().pointerDown);
  EXPECT_EQ(S().pointerPosition, Vec2(540, 1920));
}

TEST_F(DeviceInputRouterTest, KeysHoldUntilReleasedAndAQuickTapIsNotLost) {
  m_Router.KeyDown(Key::R);
  EXPECT_TRUE(S().keyDown[static_cast<size_t>(Key::R)]);
  NextFrame();
  EXPECT_FALSE(S().keyDown[static_cast<size_t>(Key::R)]);
  EXPECT_TRUE(S().keyHeld[static_cast<size_t>(Key::R)]);
  m_Router.KeyUp(Key::R);
  EXPECT_FALSE(S().keyHeld[static_cast<size_t>(Key::R)]);

  m_Router.KeyDown(Key::Alpha3);
  m_Router.KeyUp(Key::Alpha3);  // both within one frame
  // keyDown outlives the release until the next BeginFrame, so code that polls once a frame still
  // sees the tap.
  EXPECT_TRUE(S().keyDown[static_cast<size_t>(Key::Alpha3)]);
  NextFrame();
  EXPECT_FALSE(S().keyHeld[static_cast<size_t>(Key::Alpha3)]);
}

TEST_F(DeviceInputRouterTest, LosingFocusReleasesEverything) {
  m_Router.MouseButton(true, 10, 10, 1080, 1920);
  m_Router.KeyDown(Key::Space);
  NextFrame();
  // NextFrame has already cleared the press edges, and no button release is reported, so the
  // pointerUp below comes from the focus loss alone.
  m_Router.FocusLost();
  EXPECT_TRUE(S().pointerUp);
  EXPECT_FALSE(S().pointerHeld);
  EXPECT_FALSE(S().keyHeld[static_cast<size_t>(Key::Space)]);
}

TEST(SdlKeyMap, DigitsFollowThePhysicalKeyAndKeypadIsSeparate) {
  struct Case {
    const char* sdlName;
    Key key;
  };
  const Case cases[] = {
      {"3", Key::Alpha3},
      {"0", Key::Alpha0},
      {"9", Key::Alpha9},
      {"Keypad 3", Key::Keypad3},
      {"Keypad 0", Key::Keypad0},
      {"Keypad 9", Key::Keypad9},
      {"R", Key::R},
      {"Space", Key::Space},
      {"Return", Key::Return},
      {"Keypad Enter", Key::Return},
      {"Escape", Key::Escape},
      {"F1", Key::None},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFromSdlScancodeName(c.sdlName), c.key) << c.sdlName;
}

TEST(SdlKeyMap, LettersFollowTheLayout) {
  // SDL scancodes are USB usage ids (Q = 20, main-row 3 = 32, keypad 3 = 91);
  // letter keycodes are their lower-case ASCII.
  EXPECT_EQ(KeyFromSdl(20, 'a'), Key::A) << "AZERTY: the key in the Q place types A";
  EXPECT_EQ(KeyFromSdl(20, 'q'), Key::Q);
  EXPECT_EQ(KeyFromSdl(20, 0), Key::Q) << "no keycode: the physical key";
  // A quote is not a letter, so the scancode decides and the digit row works on layouts where it
  // types something else. The keypad case below has the keycode '3' and must still not turn into
  // Alpha3.
  EXPECT_EQ(KeyFromSdl(32, '"'), Key::Alpha3) << "AZERTY main-row 3 types a quote";
  EXPECT_EQ(KeyFromSdl(91, '3'), Key::Keypad3);
}

}  // namespace
}  // namespace pf
