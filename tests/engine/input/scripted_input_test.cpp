/*
 * Runs scripted input through a real Engine and reads the outcome through the static Input
 * functions. A ScriptedInput collects events tagged with frame numbers, and the system created
 * from it applies those that are due when RunFrame is called, so an event has to be pushed before
 * the frame that should see it. Test and system share the script, which lets a test add events
 * while the engine is running. Frames count from 0, so the first Frame() call shows the state of
 * frame 0.
 */
#include "engine/input/scripted_input.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/input.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system_factories.h"

namespace pf {
namespace {

// An engine with only the scripted input system; frame 0 is the first run.
class ScriptedInputTest : public ::testing::Test {
 protected:
  ScriptedInputTest() : m_Engine(EngineConfig{}) {
    m_Script = std::make_shared<ScriptedInput>();
    m_Engine.AddSystem(CreateScriptedInputSystem(m_Script));
    m_Engine.InitSystems();
  }
  void Frame() { m_Engine.RunFrame(); }

  Engine m_Engine;
  std::shared_ptr<ScriptedInput> m_Script;
};

// Rows of this type are filled by position: held, then down, then up.
struct PointerFrame {
  bool held, down, up;
};

void ExpectPointer(const PointerFrame& want, int frame) {
  EXPECT_EQ(Input::PointerHeld(), want.held) << "frame " << frame;
  EXPECT_EQ(Input::PointerDown(), want.down) << "frame " << frame;
  EXPECT_EQ(Input::PointerUp(), want.up) << "frame " << frame;
}

TEST_F(ScriptedInputTest, PressAndReleaseGiveOneFrameEdgesAndHeldBetween) {
  m_Script->Press(2, 100, 200);
  m_Script->Move(3, 110, 210);
  m_Script->Release(5);
  // Entry f is the state after frame f. The press at 2 gives held and down, the move at 3 leaves
  // held as it is, and the release at 5 gives up with held already false.
  const PointerFrame want[] = {
      {false, false, false}, {false, false, false}, {true, true, false},   {true, false, false},
      {true, false, false},  {false, false, true},  {false, false, false},
  };
  for (int f = 0; f < 7; ++f) {
    Frame();
    ExpectPointer(want[f], f);
    if (f == 2) {
      EXPECT_EQ(Input::PointerPosition(), Vec2(100, 200));
    } else if (f >= 3) {
      EXPECT_EQ(Input::PointerPosition(), Vec2(110, 210)) << "an up without a position stays put";
    }
  }
  EXPECT_TRUE(m_Script->Finished());
}

TEST_F(ScriptedInputTest, TapWithinOneFrameIsSeenDownThenUpNextFrame) {
  m_Script->Press(1, 5, 6);
  m_Script->Release(1, 7, 8);
  // Both events are due in frame 1, yet the release takes effect in frame 2. Applied together,
  // they would leave no frame in which the pointer is held.
  const PointerFrame want[] = {
      {false, false, false}, {true, true, false}, {false, false, true}, {false, false, false}};
  for (int f = 0; f < 4; ++f) {
    Frame();
    ExpectPointer(want[f], f);
  }
  EXPECT_EQ(Input::PointerPosition(), Vec2(7, 8));
}

TEST_F(ScriptedInputTest, PressWhileHeldIsNoNewEdge) {
  m_Script->Press(0, 1, 1);
  m_Script->Press(1, 2, 2);
  Frame();
  Frame();
  // Both presses have been applied by now: the second still moves the pointer to (2, 2), but
  // raises no down edge because the pointer was already held.
  ExpectPointer({true, false, false}, 1);
  EXPECT_EQ(Input::PointerPosition(), Vec2(2, 2));
}

TEST_F(ScriptedInputTest, MainRowAndKeypadDigitsAreDifferentKeys) {
  m_Script->Key(1, Key::Alpha3);
  m_Script->Key(2, Key::Keypad3);
  Frame();
  EXPECT_FALSE(Input::KeyDown(Key::Alpha3));
  Frame();
  EXPECT_TRUE(Input::KeyDown(Key::Alpha3));
  EXPECT_TRUE(Input::KeyHeld(Key::Alpha3));
  EXPECT_FALSE(Input::KeyDown(Key::Keypad3));
  EXPECT_FALSE(Input::KeyHeld(Key::Keypad3));
  Frame();
  EXPECT_TRUE(Input::KeyDown(Key::Keypad3));
  EXPECT_FALSE(Input::KeyDown(Key::Alpha3)) << "a key press lasts one frame";
  EXPECT_FALSE(Input::KeyHeld(Key::Alpha3));
  Frame();
  EXPECT_FALSE(Input::KeyDown(Key::Keypad3));
  EXPECT_FALSE(Input::KeyHeld(Key::Keypad3));
}

TEST_F(ScriptedInputTest, EventsPushedNowApplyToTheNextFrameEvenIfTheirFrameHasPassed) {
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(m_Script->NextFrame(), 3);
  m_Script->Press(0, 50, 60);  // frame 0 is gone: applies next
  Frame();
  ExpectPointer({true, true, false}, 3);
  // The Now calls aim at the frame about to run, here frame 4, so no frame number has to be worked
  // out.
  m_Script->ReleaseNow();
  m_Script->KeyNow(Key::R);
  Frame();
  ExpectPointer({false, false, true}, 4);
  EXPECT_TRUE(Input::KeyDown(Key::R));
}

TEST_F(ScriptedInputTest, EventsAddedOutOfOrderApplyInFrameOrder) {
  m_Script->Release(3);
  m_Script->Press(1, 9, 9);
  m_Script->Move(2, 4, 4);
  Frame();
  Frame();
  ExpectPointer({true, true, false}, 1);
  Frame();
  EXPECT_EQ(Input::PointerPosition(), Vec2(4, 4));
  Frame();
  ExpectPointer({false, false, true}, 3);
}

TEST_F(ScriptedInputTest, BotPushingEveryFrameForLongKeepsWorking) {
  // A bot that taps every other frame for longer than the applied events are kept.
  for (int f = 0; f < 10000; ++f) {
    if (f % 2 == 0)
      m_Script->PressNow(static_cast<float>(f), 1);
    else
      m_Script->ReleaseNow();
    Frame();
    // An ASSERT stops at the first wrong frame instead of reporting thousands of follow-on
    // failures.
    ASSERT_EQ(Input::PointerDown(), f % 2 == 0) << "frame " << f;
    ASSERT_EQ(Input::PointerUp(), f % 2 == 1) << "frame " << f;
  }
  EXPECT_TRUE(m_Script->Finished());
  // The loop pushes 10000 events, so a count below 5000 shows that applied ones are dropped while
  // the script is still in use.
  EXPECT_LT(m_Script->Events().size(), 5000u) << "applied events are not kept forever";
}

TEST(ScriptedInputFromText, ParsedScriptDrivesTheEngine) {
  InputScriptParse parse = ParseInputScript("1 down 540 960\n1 key 3\n3 up\n", "replay.txt");
  ASSERT_TRUE(parse.ok) << parse.error;
  Engine engine(EngineConfig{});
  // The script is moved out of parse, so its events are to be reached through the system from here
  // on.
  engine.AddSystem(CreateScriptedInputSystem(std::make_shared<ScriptedInput>(std::move(parse.script))));
  engine.InitSystems();
  engine.RunFrame();
  EXPECT_FALSE(Input::PointerHeld());
  engine.RunFrame();
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_EQ(Input::PointerPosition(), Vec2(540, 960));
  EXPECT_TRUE(Input::KeyDown(Key::Alpha3));
  // Frame 2 has no event of its own: held carries over from the press in frame 1.
  engine.RunFrame();
  EXPECT_TRUE(Input::PointerHeld());
  engine.RunFrame();
  EXPECT_TRUE(Input::PointerUp());
}

}  // namespace
}  // namespace pf
