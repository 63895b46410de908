// The SDL input back end fed through SDL's own event queue: what a frame
// sees when the operating system reports mouse, touch and key events,
// including the copies SDL makes of them.
#include <gtest/gtest.h>

#include <memory>

#include "core/input.h"
#include "core/render/camera.h"
#include "engine/input/sdl_event_injection.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system_factories.h"

namespace pf {
namespace {

using namespace sdl_injection;

class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() {
    EngineConfig config;
    config.headless = true;
    config.width = 1080;
    config.height = 1920;
    m_Engine = std::make_unique<Engine>(config);
    m_Engine->AddSystem(CreateSdlInputSystem());
    m_Engine->InitSystems();
    // No window: mouse positions are taken as screen pixels.
    Screen::SetSize(1080, 1920);
  }
  void Frame() { m_Engine->RunFrame(); }
  std::unique_ptr<Engine> m_Engine;
};

TEST_F(SdlInputTest, MouseClickGivesOnePressAndOneReleaseWithTheRowFlipped) {
  ASSERT_TRUE(PushMouseButton(true, 100, 1819));
  Frame();
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_EQ(Input::PointerPosition(), Vec2(100, 100));
  Frame();
  EXPECT_FALSE(Input::PointerDown());
  EXPECT_TRUE(Input::PointerHeld());
  ASSERT_TRUE(PushMouseButton(false, 100, 1819));
  Frame();
  EXPECT_TRUE(Input::PointerUp());
  EXPECT_FALSE(Input::PointerHeld());
}

// SDL reports every touch twice (the finger and a mouse copy) and, on some
// systems, every mouse press twice (the mouse and a finger copy). Either way
// the frame must see one pointer going down at one place.
struct MirroredCase {
  const char* name;
  bool fromTouch;
};

class SdlMirroredEvents : public SdlInputTest, public ::testing::WithParamInterface<MirroredCase> {};

TEST_P(SdlMirroredEvents, AreCountedOnce) {
  bool touch = GetParam().fromTouch;
  // The copy comes first here (the order is the platform's) and carries
  // another position, so taking it for the real event would show.
  if (touch) {
    ASSERT_TRUE(PushMouseButton(true, 10, 10, MouseOrigin::Touch));
    ASSERT_TRUE(PushFinger(FingerPhase::Down, 7, 0.5f, 0.25f));
  } else {
    ASSERT_TRUE(PushFinger(FingerPhase::Down, 0, 0.01f, 0.01f, FingerOrigin::Mouse));
    ASSERT_TRUE(PushMouseButton(true, 540, 480));
  }
  Frame();
  EXPECT_TRUE(Input::PointerDown());
  Vec2 at = touch ? Vec2(540, 1440) : Vec2(540, 1439);
  EXPECT_EQ(Input::PointerPosition(), at);

  // The copy of the release arrives first: the pointer stays held until the
  // real one.
  if (touch) {
    ASSERT_TRUE(PushMouseButton(false, 10, 10, MouseOrigin::Touch));
  } else {
    ASSERT_TRUE(PushFinger(FingerPhase::Up, 0, 0.01f, 0.01f, FingerOrigin::Mouse));
  }
  Frame();
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_FALSE(Input::PointerUp());
  EXPECT_EQ(Input::PointerPosition(), at);
  if (touch) {
    ASSERT_TRUE(PushFinger(FingerPhase::Up, 7, 0.5f, 0.25f));
  } else {
    ASSERT_TRUE(PushMouseButton(false, 540, 480));
  }
  Frame();
  EXPECT_TRUE(Input::PointerUp());
  EXPECT_FALSE(Input::PointerHeld());
}

INSTANTIATE_TEST_SUITE_P(Origins, SdlMirroredEvents,
                         ::testing::Values(MirroredCase{"Touch", true}, MirroredCase{"Mouse", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlInputTest, OnlyTheLeftButtonIsThePointer) {
  ASSERT_TRUE(PushMouseButton(true, 5, 5, MouseOrigin::Mouse, 3));
  Frame();
  EXPECT_FALSE(Input::PointerDown());
  EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(SdlInputTest, KeysByPhysicalPlaceAndRepeatsAreNoNewPress) {
  ASSERT_TRUE(PushKey(true, "3"));
  Frame();
  EXPECT_TRUE(Input::KeyDown(Key::Alpha3));
  EXPECT_FALSE(Input::KeyDown(Key::Keypad3));
  ASSERT_TRUE(PushKey(true, "3", /*repeat=*/true));
  Frame();
  EXPECT_FALSE(Input::KeyDown(Key::Alpha3)) << "a held key repeating is not pressed again";
  EXPECT_TRUE(Input::KeyHeld(Key::Alpha3));
  ASSERT_TRUE(PushKey(false, "3"));
  ASSERT_TRUE(PushKey(true, "Keypad 3"));
  Frame();
  EXPECT_FALSE(Input::KeyHeld(Key::Alpha3));
  EXPECT_TRUE(Input::KeyDown(Key::Keypad3));
  EXPECT_FALSE(PushKey(true, "no such key"));
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfThePointerAndTheKeys) {
  ASSERT_TRUE(PushMouseButton(true, 50, 50));
  ASSERT_TRUE(PushKey(true, "R"));
  Frame();
  ASSERT_TRUE(Input::PointerHeld());
  ASSERT_TRUE(Input::KeyHeld(Key::R));
  ASSERT_TRUE(PushFocusLost());
  Frame();
  EXPECT_FALSE(Input::PointerHeld());
  EXPECT_TRUE(Input::PointerUp());
  EXPECT_FALSE(Input::KeyHeld(Key::R));
}

TEST_F(SdlInputTest, QuitFromTheSystemStopsTheEngine) {
  ASSERT_FALSE(m_Engine->QuitRequested());
  ASSERT_TRUE(PushQuit());
  Frame();
  EXPECT_TRUE(m_Engine->QuitRequested());
}

}  // namespace
}  // namespace pf
